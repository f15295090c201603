/*
 * Numbers the lookup kinds in one byte, from qdqtNone at 0, with a separate count constant kept
 * beside the list.
 */
#pragma once
// Lookup kinds a search edit can be bound to.

#include <cstdint>

enum TQDQueryType : std::uint8_t {
    qdqtNone,
    qdqtCidade,
    qdqtTipoProduto,
    qdqtModalidadePagamento,
    qdqtVendedor,
    qdqtBandeira,
    qdqtCliente,
    qdqtNSU,
    qdqtLaboratorio,
    qdqtAdmVexoZarivov,
    qdqtConvenio,
    qdqtFornecedor,
    qdqtProduto,
    qdqtPlanoConta,
    qdqtCentroResultado,
    qdqtTipoDocumento,
    qdqtPlanoContaOld,
    qdqtLocalPagamento,
    qdqtBanco,
    qdqtContaBancaria,
    qdqtNCM,
    qdqtCEST
};
// Equals qdqtCEST + 1 (21 + 1), so it must be raised when a kind is added.
constexpr int kTQDQueryTypes = 22;
