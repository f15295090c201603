#pragma once
// The customer-return file a sibling module hands in (the "PRINT_NF_RETORNO_CLIENTE" modes): its
// item and lot lines read into plain records, and what the return keeps of its other lines for the
// posting run. Positions count from the first character of a line's value.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "framework/Currency.h"
#include "transfer_screen/DocumentoEntregue.h"

namespace RetornoEntregue {

// Line 005.
struct TItemRetorno : DocumentoEntregue::TItemValores {
    Currency Original;
    QString Lote;  // empty: no lot
    QDate Validade;
    std::int32_t Vendedor = 0;  // the file's default seller when absent
    std::optional<Currency> PrecoReferencia;
    QString CFOPVenda;
    std::int32_t SequenciaVenda = 0;
};

// Raises on a quantity or amount that must be valid and is not, and on a gross total of 0 (its
// discount percentage would divide by it).
TItemRetorno Ler_Item(const QString& valor, std::int32_t vendedorPadrao);

// Line 007: one lot of the last item.
struct TLoteRetorno {
    QString Lote;
    QDate Validade, Fabricacao;
    std::int32_t Quantidade = 0;
    QString Registro;  // digits only
};
TLoteRetorno Ler_Lote(const QString& valor);

// A line 016 reading "TRUE" anywhere in the file marks the return for traceability.
bool Marca_Rastreio(const QStringList& valores016);

// What the return keeps of lines 001 and 009 to 017.
struct TRetornoEntregue {
    QString ChaveVenda;
    QDate EmissaoVenda;
    QString SerieECF;
    std::int32_t COO = 0;
    std::int32_t SituacaoNFCe = -1;
    std::int32_t NumeroNFCe = 0;
    QString TextoNFCe1, TextoNFCe2;
    bool Rastreio = false;
    QString TextoRastreio;
};
// Stores one of lines 009 to 017; false for other codes. Raises on an invalid 009 date.
bool Guardar_Linha(TRetornoEntregue& r, int codigo, const QString& valor);

}  // namespace RetornoEntregue
