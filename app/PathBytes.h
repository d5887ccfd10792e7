#pragma once

// File names are bytes, and Qt shows them decoded as UTF-8, where a name that is not UTF-8 turns
// into replacement characters that no longer name the file. These give back the bytes.

#include <QString>
#include <QUrl>

#include <string>

// The bytes of a path as Qt decoded it. Where its UTF-8 form names nothing, each component with a
// replacement character is matched against the entries of its folder that decode to it.
std::string pathBytes(const QString &path);

// The bytes of a local file's URL path, from its percent-encoding.
std::string localFileBytes(const QUrl &url);
