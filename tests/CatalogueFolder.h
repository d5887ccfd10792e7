#pragma once

// A working folder of the test's own, entered for the fixture's lifetime, that holds the
// catalogue Herbs.csv or none.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

class CatalogueFolder {
public:
    // Writes the catalogue with the given contents first; nullptr leaves the folder empty.
    explicit CatalogueFolder(const QByteArray *contents = nullptr)
        : m_previous(QDir::currentPath()) {
        if (contents)
            write(*contents);
        QDir::setCurrent(m_dir.path());
    }
    ~CatalogueFolder() { QDir::setCurrent(m_previous); }
    CatalogueFolder(const CatalogueFolder &) = delete;
    CatalogueFolder &operator=(const CatalogueFolder &) = delete;

    // Replaces the catalogue's contents; whether all of them were written.
    bool write(const QByteArray &contents) const {
        QFile file(catalogue());
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(contents) == contents.size();
    }
    // The folder's absolute path, as the program reports it.
    QString path() const { return QDir(m_dir.path()).canonicalPath(); }
    QString catalogue() const { return path() + QStringLiteral("/Herbs.csv"); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
