#pragma once
// The states (UF) as the host describes them: host parameter 216 is a table of fixed-width lines
// (abbreviation, name, numeric code) and host parameter 217 the valid states as ,SP,RJ,MG,.

#include <QString>

class TClass_UF {
public:
    // A blank text builds the exempt-state list; any other text leaves it empty (no state exempt).
    explicit TClass_UF(const QString& texto = QString());
    TClass_UF(const TClass_UF&) = delete;
    TClass_UF& operator=(const TClass_UF&) = delete;

    // Field of a line of host parameter 216: 1 abbreviation, 2 name, 3 code (each trimmed).
    static QString Get_CampoUF(int campo, const QString& linha);
    bool isUFValida(const QString& uf) const;
    bool isUFIsenta(const QString& uf) const;
    // Two-digit code of the state; "00" when the table does not list it.
    QString Get_CodigoUF(const QString& uf) const;
    // The states whose code is 0, as ,AA,BB, ("EX" without a database connection).
    static void Carrega_UFsIsentas(QString& lista);

    const QString& UFsIsentas() const { return ufsIsentas_; }

private:
    QString ufsIsentas_;
};
