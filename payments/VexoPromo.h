#pragma once
// Records of the parent company's promotion service: the service configuration and the promoted
// sale items that other programs of the suite record per note item.

#include <QDate>
#include <QString>
#include <cstdint>

#include "framework/Currency.h"

// First row of vexopromo_config. Environment 0 is homologation, anything else production.
struct TVexoPromoConfiguracao {
    std::int32_t Ambiente = 0;
    QString UrlProducao;
    QString UrlHomologacao;
    QString UrlVexoMatriz;
    QString Usuario;
    QString Senha;

    // The store service's address for the environment.
    QString UrlLoja() const { return Ambiente != 0 ? UrlProducao : UrlHomologacao; }
};

// Identifies one promoted item of a note; sequence 0 stands for every item of the note.
struct TVexoPromoVendasKey {
    std::int32_t FG = 0;
    std::int32_t Nota = 0;
    QString Serie;
    std::int32_t Tipo = 0;  // note type code of the sale kind
    std::int32_t Sequencia = 0;
};

// One row of vexopromo_vendas.
struct TVexoPromoVendas {
    TVexoPromoVendasKey Chave;
    QDate DataVenda;
    std::int32_t CodigoPromocao = 0;
    std::int32_t CodigoInterno = 0;
    QString CodigoBarras;
    Currency Quantidade;
    Currency ValorUnitario;
    std::int32_t TipoRegistro = 0;
    std::int32_t Situacao = 0;
    QString NumeroLote;
    Currency Reembolso;
};

// Situations a customer return gives to the rows of its sale.
namespace VexoPromoSituacao {
inline constexpr int kDevolvida = 1;          // no batch sent yet: the promotion is undone
inline constexpr int kDevolvidaAposLote = 2;  // already sent in a batch
}  // namespace VexoPromoSituacao
