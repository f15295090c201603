#pragma once
// Local date and time of a moment, through the C library's zone rules as loaded once. Qt consults
// the zone file on every local conversion (a file-system call each time); code that stamps many
// rows or log lines a second uses this instead.

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <ctime>

struct DataHoraLocal {
    QDate data;
    QTime hora;
};

inline DataHoraLocal HoraLocal(qint64 msecsDesdeEpoca) {
    const std::time_t segundos = static_cast<std::time_t>(msecsDesdeEpoca / 1000);
    std::tm tm{};
    localtime_r(&segundos, &tm);
    return {QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
            QTime(tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(msecsDesdeEpoca % 1000))};
}

inline DataHoraLocal HoraLocalAgora() {
    return HoraLocal(QDateTime::currentMSecsSinceEpoch());
}
