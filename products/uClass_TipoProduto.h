#pragma once
// Product types (esttdp) with their per-branch parameters (tdppar).

#include <QString>
#include <QStringList>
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

    // Type codes ("0.00") of the main groups of the set (bit n for group n, 0 to 18).
    void Get_Lista_Tipos(std::uint32_t grupos, QStringList& lista, QString& status);
    // Of one main group, or of the groups of `gruposTexto` ("1,3") when given; `grupoAux` (-1 for
    // none) adds a second group.
    void Get_Lista_Tipos(std::uint8_t grupo, QStringList& lista, QString& status, const QString& gruposTexto,
                         int grupoAux);
    // Types with lot control, when host parameter 172 is on or `ignorarChave`; `codigos` is a list
    // ("1.00,2.00") or a range of two codes joined by "$".
    void Get_Lista_TiposControleLote(QStringList& lista, bool ignorarChave, QString& status,
                                     const QString& codigos, bool tabelaFilial, bool somenteEstaFilial);

private:
    void Lista_Codigos(QStringList& lista, QString& status);

    TReg_ESTTDP registro_;
    bool carregado_ = false;
    bool inativosConsultados_ = false;
    QString statusAnterior_;
};
