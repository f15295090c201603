#pragma once
// Reading of the active technical responsible and of a state's active CSRT: the first active row by
// id, or null when there is none or anything fails.

#include <QString>
#include <memory>

#include "fiscal/ResponsavelTecnico.h"

class TResponsavelTecnicoDAO {
public:
    explicit TResponsavelTecnicoDAO(int canal) : canal_(canal) {}
    std::unique_ptr<TResponsavelTecnico> Retrieve();
    // The current row as an object.
    std::unique_ptr<TResponsavelTecnico> TableToResponsavelTecnico();
    const QString& UltimoSQL() const { return sql_; }

private:
    int canal_;
    QString sql_;
};

class TCSRTDAO {
public:
    explicit TCSRTDAO(int canal) : canal_(canal) {}
    std::unique_ptr<TCSRT> Retrieve(const QString& uf);
    // The current row as an object, its code deciphered.
    std::unique_ptr<TCSRT> TableToCSRT();
    const QString& UltimoSQL() const { return sql_; }

private:
    int canal_;
    QString sql_;
};
