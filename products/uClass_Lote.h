#pragma once
// Lots of a product. The lot list text carries all lots of an item line between screens and
// documents: one 68-character entry per lot, concatenated without separator.
//   1-20 lot name | 21-30 expiry dd/mm/yyyy | 31-38 quantity | 39-58 registry MS | 59-68 manufacture
// Every field is left-aligned and blank-filled; a longer text is cut to the field's width.

#include <QDate>
#include <QString>
#include <cstdint>

class TClass_Lote {
public:
    static constexpr int kTamanhoEntrada = 68;

    // Appends one entry (after emptying the list when iniciarNova is set). Day 0 (a null date) is
    // written as "30/12/1899". A quantity wider than its 8 positions raises instead of being cut.
    static void Add_LoteToString(QString& lista, const QString& lote, const QDate& fabricacao,
                                 const QDate& validade, std::int32_t quantidade, const QString& registro,
                                 bool iniciarNova);

    // Whole entries in the text; characters after the last whole entry are ignored.
    static std::int32_t Get_QtdeLotesString(const QString& lista);

    // Decodes entry n (from 0). Outside the list the outputs are cleared and nothing is raised.
    // A blank or malformed expiry or quantity raises a conversion error; a blank or invalid
    // manufacture date reads as day 0 (null).
    static void Get_LoteString(const QString& lista, int n, QString& lote, QDate& fabricacao, QDate& validade,
                               std::int32_t& quantidade, QString& registro);

    // Sum of the quantities of every entry; a malformed entry raises as above.
    static std::int32_t Get_QtdeTotalLotesString(const QString& lista);
};
