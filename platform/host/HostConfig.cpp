#include "platform/host/HostConfig.h"

#include <QFile>

#include "platform/codec/Win1252.h"

bool HostConfig::load(const QString& path) {
    sections_.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString text = Win1252::decode(f.readAll());
    QString current;
    QString* last = nullptr;  // the value a continuation line extends
    for (QString line : text.split('\n')) {
        // An indented line without "=" right under a key continues its value on a new line (the
        // host's long texts, such as the lines of the destination-branch list).
        const bool continuation =
            last && (line.startsWith(' ') || line.startsWith('\t')) && !line.contains('=');
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';')) {
            last = nullptr;
            continue;
        }
        if (continuation) {
            *last += QStringLiteral("\r\n") + line;
            continue;
        }
        last = nullptr;
        if (line.startsWith('[') && line.endsWith(']')) {
            current = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        QString& value = sections_[current][line.left(eq).trimmed().toLower()];
        value = line.mid(eq + 1);
        last = &value;
    }
    return true;
}

QString HostConfig::value(const QString& section, const QString& key, const QString& def) const {
    const auto s = sections_.constFind(section.toLower());
    if (s == sections_.constEnd()) return def;
    const auto v = s->constFind(key.toLower());
    return v == s->constEnd() ? def : *v;
}

QHash<QString, QString> HostConfig::section(const QString& section) const {
    return sections_.value(section.toLower());
}
