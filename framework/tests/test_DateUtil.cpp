/*
 * Checks the date helpers: serial day numbers counted from 30 December 1899 with the time of day
 * as the fraction, the dd/MM/yyyy and HH:mm:ss texts, and reading those texts back. Malformed or
 * impossible input gives an invalid value.
 */
#include <gtest/gtest.h>

#include "framework/DateUtil.h"

namespace {

using namespace DateUtil;

TEST(DateUtil, DayCountsFromThirtiethDecember1899) {
    struct Caso {
        int dias;
        QDate data;
    } casos[] = {
        {0, QDate(1899, 12, 30)},  {1, QDate(1899, 12, 31)},   {2, QDate(1900, 1, 1)},
        {61, QDate(1900, 3, 1)},   {36526, QDate(2000, 1, 1)}, {45366, QDate(2024, 3, 15)},
        {-1, QDate(1899, 12, 29)}, {-693593, QDate(1, 1, 1)},  {2958465, QDate(9999, 12, 31)},
    };
    // Day 2 is 1 January 1900 and day 61 is 1 March 1900, so no 29 February 1900 is counted. Both
    // directions are checked for each case, and an invalid date counts as 0.
    for (const auto& c : casos) {
        EXPECT_EQ(diasDeData(c.data), c.dias) << c.dias;
        EXPECT_EQ(dataDeDias(c.dias), c.data) << c.dias;
    }
    EXPECT_EQ(diasDeData(QDate()), 0);
}

TEST(DateUtil, TimeOfDayIsTheFractionAndCountsForwardBeforeDayZero) {
    struct Caso {
        double dias;
        QDateTime dataHora;
    } casos[] = {
        {45366.25, QDateTime(QDate(2024, 3, 15), QTime(6, 0))},
        {45366.75, QDateTime(QDate(2024, 3, 15), QTime(18, 0))},
        {0.5, QDateTime(QDate(1899, 12, 30), QTime(12, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {-2.75, QDateTime(QDate(1899, 12, 28), QTime(18, 0))},
    };
    // Before day zero the whole part moves back and the fraction still counts forward from that
    // day's midnight: -1.25 is 29 December at 06:00, not 18:00.
    for (const auto& c : casos) {
        EXPECT_EQ(dataHoraDeDias(c.dias), c.dataHora) << c.dias;
        EXPECT_DOUBLE_EQ(diasDeDataHora(c.dataHora), c.dias) << c.dias;
    }
    // Milliseconds survive the round trip; a fraction a hair short of a day is the next midnight.
    const QDateTime comMs(QDate(2024, 3, 15), QTime(23, 59, 59, 999));
    EXPECT_EQ(dataHoraDeDias(diasDeDataHora(comMs)), comMs);
    // A fraction within a millisecond of a whole day comes out as the next midnight.
    EXPECT_EQ(dataHoraDeDias(45366.9999999999), QDateTime(QDate(2024, 3, 16), QTime(0, 0)));
    EXPECT_EQ(diasDeDataHora(QDateTime()), 0);
}

TEST(DateUtil, FormatsDatesTimesAndDateTimes) {
    EXPECT_EQ(textoData(QDate(2024, 3, 5)), "05/03/2024");
    // Years are padded to four digits and longer years keep every digit; invalid values print as
    // empty text.
    EXPECT_EQ(textoData(QDate(5, 1, 2)), "02/01/0005");
    EXPECT_EQ(textoData(QDate(12345, 6, 7)), "07/06/12345");
    EXPECT_EQ(textoData(QDate()), "");
    // Milliseconds are dropped from the time text.
    EXPECT_EQ(textoHora(QTime(7, 5, 3, 999)), "07:05:03");
    EXPECT_EQ(textoDataHora(QDateTime(QDate(2024, 12, 31), QTime(23, 0, 9))), "31/12/2024 23:00:09");
    EXPECT_EQ(textoDataHora(QDateTime()), "");
}

TEST(DateUtil, ReadsDateTexts) {
    // Two-digit years are placed in the current century, so that expectation is computed from
    // today's date.
    const int seculo = QDate::currentDate().year() / 100 * 100;
    struct Caso {
        const char* texto;
        QDate esperado;  // invalid: not a date
    } casos[] = {
        {"15/03/2024", QDate(2024, 3, 15)},
        {"1/2/2024", QDate(2024, 2, 1)},
        {" 29/02/2024 ", QDate(2024, 2, 29)},
        {"15/03/24", QDate(seculo + 24, 3, 15)},
        {"29/02/2023", QDate()},
        {"31/04/2024", QDate()},
        {"00/01/2024", QDate()},
        {"2024-03-15", QDate()},
        {"15/03/202", QDate()},
        {"15-03-2024", QDate()},
        {"15/03/2024/1", QDate()},
        {"1a/03/2024", QDate()},
        {"", QDate()},
    };
    for (const auto& c : casos) EXPECT_EQ(dataDeTexto(QString::fromLatin1(c.texto)), c.esperado) << c.texto;
}

TEST(DateUtil, ReadsTimeAndDateTimeTexts) {
    EXPECT_EQ(horaDeTexto(u"07:05:03"), QTime(7, 5, 3));
    EXPECT_EQ(horaDeTexto(u"7:05"), QTime(7, 5));
    // Seconds and a three-digit millisecond part are optional; ".5" is rejected, as are hour 24
    // and minute 60.
    EXPECT_EQ(horaDeTexto(u"07:05:03.042"), QTime(7, 5, 3, 42));
    EXPECT_FALSE(horaDeTexto(u"24:00:00").isValid());
    EXPECT_FALSE(horaDeTexto(u"10:60").isValid());
    EXPECT_FALSE(horaDeTexto(u"10").isValid());
    EXPECT_FALSE(horaDeTexto(u"10:00:00.5").isValid());

    EXPECT_EQ(dataHoraDeTexto(u"15/03/2024 10:20:30"), QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
    EXPECT_EQ(dataHoraDeTexto(u" 15/03/2024 10:20 "), QDateTime(QDate(2024, 3, 15), QTime(10, 20)));
    // A date without a time reads as midnight.
    EXPECT_EQ(dataHoraDeTexto(u"15/03/2024"), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    EXPECT_FALSE(dataHoraDeTexto(u"15/03/2024 25:00:00").isValid());
    EXPECT_FALSE(dataHoraDeTexto(u"32/03/2024 10:00:00").isValid());
    // What the database returns reads back to the same text.
    const QString doBanco = "31/12/1999 23:59:59";
    EXPECT_EQ(textoDataHora(dataHoraDeTexto(doBanco)), doBanco);
}

}  // namespace
