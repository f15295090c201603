#pragma once
// Reads state tax rules from parregrauf.

#include <QString>
#include <cstdint>
#include <memory>

#include "tax/RegraUF.h"

class TRegraUFDAO {
public:
    explicit TRegraUFDAO(int canal);

    // The rule of the key's state and regime (first row only); nothing when there is none.
    std::unique_ptr<TRegraUF> Find(const TRegraUF& chave);
    // True when some rule of the state, of any regime, retains ICMS in advance.
    bool IsIcmsRetAntByUF(const QString& uf);

    const QString& UltimoSQL() const { return sql_; }

private:
    std::unique_ptr<TRegraUF> TableToRegraUF();

    std::uint8_t canal_;
    QString sql_;
};
