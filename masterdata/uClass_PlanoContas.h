#pragma once
// The account group and account of a cash operation, from the management chart (sccoper) once the
// management configuration is finished, otherwise from the branch's links (scclig).

#include <QString>
#include <cstdint>

#include "framework/ListaRegistros.h"
#include "framework/uClass_Base.h"

// Cash-diary operation, 0 to 48 (named in the messages by NomeOperacaoCaixa).
using TOperacaoCaixa = int;
inline constexpr TOperacaoCaixa kUltimaOperacaoCaixa = 48;

// "Outras", "Recebimento Particular", ...; "" outside 0 to 48.
QString NomeOperacaoCaixa(TOperacaoCaixa operacao);

struct TReg_PlanoContas {
    std::int32_t Grupo = 0;
    std::int32_t Conta = 0;
};

class TClass_PlanoContas : public TClass_Base {
public:
    // Probes once whether sccgru has the column gru_secao_dre.
    explicit TClass_PlanoContas(int canal);

    // Status "" with group and account, or the message naming the operation (and the branch when
    // the links are per branch).
    void Get_PlanoContasByOperacao(TOperacaoCaixa operacao, std::int32_t filial, std::int32_t& grupo,
                                   std::int32_t& conta, QString& status);

    void Free_CreatePtr(bool somenteLiberar);

    // What the last lookup left.
    std::int32_t UltimoGrupo() const { return grupo_; }
    std::int32_t UltimaConta() const { return conta_; }
    bool NaoEncontrado() const { return naoEncontrado_; }
    bool TemSecaoDRE() const { return temSecaoDRE_; }

private:
    bool Le_Ligacao(TOperacaoCaixa operacao, std::int32_t filial, bool gerencial, std::int32_t& grupo,
                    std::int32_t& conta);

    std::int32_t grupo_ = 0;
    std::int32_t conta_ = 0;
    bool naoEncontrado_ = false;
    bool temSecaoDRE_ = false;
    ListaRegistros<TReg_PlanoContas> lista_;
};
