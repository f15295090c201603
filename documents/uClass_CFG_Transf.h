#pragma once
// The customer that stands for a destination branch in a transfer, as configured per pair of
// branches (partrf). Read only: the rows are kept by the suite's configuration screen.

#include <QString>
#include <cstdint>

#include "framework/uClass_Base.h"

struct TKey_PARTRF {
    std::int32_t Origem = 0;
    std::int32_t Destino = 0;
};

struct TReg_PARTRF {
    std::int32_t Origem = 0;   // trf_fg_orig
    std::int32_t Destino = 0;  // trf_fg_dest
    QString Empresa;           // trf_empresa, digits
    QString Cliente;           // trf_cod_cliente, digits; may exceed 32 bits
    std::int32_t Fornecedor = 0;
    std::int32_t LP = 0;
    std::int32_t TD = 0;
};

class TClass_CFG_Transf : public TClass_Base {
public:
    explicit TClass_CFG_Transf(int canal);

    // "" with the pair's row loaded, "<.EOF.>" (the last row stays) or the refusal. An integer
    // column that is empty or not a number raises.
    QString Consultar(TKey_PARTRF chave);
    TReg_PARTRF Get_Registro() const { return registro_; }
    void MoveSQLToRecord(TReg_PARTRF& registro) const;

private:
    TReg_PARTRF registro_;
};
