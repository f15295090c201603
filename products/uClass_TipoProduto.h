#pragma once
// Product types (esttdp) with their per-branch parameters (tdppar).

#include <QString>
#include <cstdint>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

struct TReg_ESTTDP {
    Currency Tipo;
    std::int32_t Filial = 0;
    QString Descricao;
    std::uint8_t GrupoPrincipal = 0;
    bool ExigirMS = false;
    std::int32_t Situacao = 0;
    // Parameters of the branch.
    bool ControlarLotes = false;
    bool ExigirMSFilial = false;
    std::int32_t AvisarVctoMesesEntrada = 0;
};

class TClass_TipoProduto : public TClass_Base {
public:
    explicit TClass_TipoProduto(int canal);

    // Inactive types (tdp_situacao 1) only with the flag; the same type and branch asked again
    // are answered from the current record.
    void Consultar(std::int32_t filial, Currency tipo, QString& status, bool incluiInativos);
    void Get_Registro(TReg_ESTTDP& registro) const { registro = registro_; }

private:
    TReg_ESTTDP registro_;
    bool carregado_ = false;
    bool inativosConsultados_ = false;
    QString statusAnterior_;
};
