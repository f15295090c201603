#pragma once
// The transfer-note NF-e builder's working state (TClass_NFe::GerarNota of a transfer note): what
// it reads of the stored note and keeps while it runs. Only the builder's sources include it.

#include <QString>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "customers/uClass_Cliente.h"
#include "documents/uClass_Transferencia.h"
#include "fiscal/MontagemNFe.h"
#include "fiscal/uClass_InfoComplNF.h"
#include "fiscal/uClass_ModelosNF.h"
#include "fiscal/uClass_NFe.h"
#include "fiscal/uClass_VinculoLcto.h"
#include "masterdata/uClass_Bairro.h"
#include "masterdata/uClass_CFOP.h"
#include "masterdata/uClass_Cidade.h"
#include "masterdata/uClass_Fornecedor.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "tax/NotaImposto.h"

// What the builder reads and keeps while it runs (freed at its end, whatever happens).
struct TNotaTransfNFe : TMontagemNFe {
    explicit TNotaTransfNFe(int aux)
        : TMontagemNFe(aux),
          transf(aux),
          cidadeDest(aux),
          cliente(aux),
          cfop(aux),
          modelos(aux),
          bairro(aux),
          produto(aux),
          lotes(aux),
          fornecedor(2),
          cidadeTransp(4),
          infoCompl(3),
          vinculos(1),
          fornecedorRef(1),
          cidadeRef(1) {}

    TReg_ChaveTransf chave;
    int tipo = 0;  // the operation kind as a number

    TClass_Transferencia transf;
    TClass_Cidade cidadeDest;
    TClass_Cliente cliente;
    TClass_CFOP cfop;
    TClass_ModelosNF modelos;
    TClass_Bairro bairro;
    TClass_Produto produto;
    TClass_Lote lotes;
    TClass_Fornecedor fornecedor;
    TClass_Cidade cidadeTransp;
    TClass_InfoComplNF infoCompl;
    TClass_VinculoLcto vinculos;
    TClass_Fornecedor fornecedorRef;
    TClass_Cidade cidadeRef;

    TReg_ESTLCT1t capa;
    TReg_CARCID cidDest;
    TReg_CADPAIS paisDest;
    TReg_CARCDC cli;
    TReg_CADBAI bai;
    TReg_SCFCFO regCFOP;
    TReg_TRANSPLCT transp;
    TReg_TRANSPLCT1 carga;
    TReg_CPACDF transportadora;
    TReg_CARCID cidTransp;

    // The items in list order with their tax entries, read once.
    std::vector<TReg_ESTLCT2t> itens;
    std::vector<std::shared_ptr<TNI_NotaImposto_Item>> impostos;
    std::map<std::int32_t, bool> cfopsDevolucao;  // whether a CFOP is a return, asked once per CFOP
    // The note's products, read together: each record and its description with the laboratory's
    // name.
    struct TProdutoNota {
        TReg_ESTCAD reg;
        QString descricao;
    };
    std::map<std::int32_t, TProdutoNota> produtos;

    bool devolucao = false;
    std::int32_t cfopNota = 0;
    TTipoCFOP tipoCFOP = 6;
    std::int32_t codTransportadora = 0;

    bool tipoNFe() const { return tipo == 8 || tipo == 9 || tipo == 10 || tipo >= 12; }
    int qtdeItens() const { return somenteImposto ? 1 : std::max<int>(1, static_cast<int>(itens.size())); }
    TNI_ChaveItem chaveItem(int indice) const {
        TNI_ChaveItem k;
        k.lct_fg = static_cast<std::int16_t>(chave.FG);
        k.lct_base_oper = 2;
        k.lct_tipo = static_cast<std::int16_t>(TTiposNotaTransf::Get_NumTipo(chave.Tipo));
        k.lct_nota = chave.Nota;
        k.lct_serie = chave.Serie;
        k.lct_seq = somenteImposto || itens.empty() ? 1 : itens.at(indice).Sequencia;
        return k;
    }
};
