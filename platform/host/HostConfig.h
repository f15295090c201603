#pragma once
// The host's configuration file, read as Windows writes INI files: case-insensitive section and
// key names, CRLF or LF, Windows-1252 bytes.

#include <QHash>
#include <QString>

#include "platform/host/Exception.h"

class MRQ_EXPORT HostConfig {
public:
    bool load(const QString& path);
    QString value(const QString& section, const QString& key, const QString& def = QString()) const;
    QHash<QString, QString> section(const QString& section) const;  // keys in lower case

private:
    QHash<QString, QHash<QString, QString>> sections_;
};
