/*
 * Recovers a file's bytes from a decoded path by looking up the doubtful components on disk, one
 * folder at a time, or directly from a URL's percent-encoding.
 */
#include "PathBytes.h"

#include <QByteArray>
#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

namespace {

bool exists(const std::string &path) {
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name Qt decodes to name, or name's UTF-8 form.
std::string entryNamed(const std::string &folder, const QString &name) {
    DIR *dir = ::opendir(folder.empty() ? "/" : folder.c_str());
    std::string found = QFile::encodeName(name).toStdString();
    if (!dir)
        return found;
    while (const dirent *entry = ::readdir(dir)) {
        // The first match wins when several entries decode alike.
        if (QFile::decodeName(entry->d_name) == name) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

std::string pathBytes(const QString &path) {
    const std::string encoded = QFile::encodeName(path).toStdString();
    if (!path.contains(QChar::ReplacementCharacter) || exists(encoded))
        return encoded;
    std::string bytes;
    const QStringList parts = path.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            bytes += '/';
        // bytes is the folder found so far; it is empty here only for a relative path's first
        // component, which is looked up in ".".
        bytes += parts[i].contains(QChar::ReplacementCharacter)
                     ? entryNamed(bytes.empty() ? "." : bytes, parts[i])
                     : QFile::encodeName(parts[i]).toStdString();
    }
    return bytes;
}

std::string localFileBytes(const QUrl &url) {
    // FullyEncoded keeps bytes that are not UTF-8: %E9 comes back as the one byte 0xE9.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}
