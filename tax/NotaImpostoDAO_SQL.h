#pragma once
// Pieces shared by the statements of TNotaImpostoDAO (its tables and its conversion of older
// lines): the re-raise with the operation's name, the positional values of a statement and the
// note families of the key. Only the DAO's sources include this header.

#include <QString>
#include <cstdint>
#include <exception>
#include <utility>

#include "framework/Currency.h"
#include "framework/GenericException.h"
#include "platform/host/dk_cmyf.h"

namespace notaimpostosql {

// Note families (lct_base_oper).
inline constexpr int kVenda = 0;
inline constexpr int kCompra = 1;
inline constexpr int kTransferencia = 2;
inline constexpr int kComplementar = 3;

// The class named by the re-raise: whatever an operation raises climbs as "<TNotaImpostoDAO.metodo>".
inline const QString kClasse = QStringLiteral("TNotaImpostoDAO");

// Values in the order in which their names first occur in the text; the first starts the list.
class Valores {
public:
    explicit Valores(int canal) : canal_(canal) {}
    void add(int tipo, const QString& valor) {
        Instr_SQL(canal_, primeiro_ ? 1 : 0, tipo, valor);
        primeiro_ = false;
    }
    void inteiro(std::int64_t v) { add(SQL_INTEIRO, QString::number(v)); }
    void texto(const QString& v) { add(SQL_TEXTO, v); }
    void decimal(Currency v, int casas) { add(SQL_DECIMAL, v.toString(casas)); }
    // A text that must not be cut at 255 characters.
    void longo(const QString& v) {
        Instr_SQLPChar(canal_, primeiro_ ? 0 : 1, v);
        primeiro_ = false;
    }

private:
    int canal_;
    bool primeiro_ = true;
};

}  // namespace notaimpostosql
