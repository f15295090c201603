#pragma once
// The NF-e of a posted transfer from branch 1 to branch 2 of the demo chain as the engine takes it,
// block by block, for the tests of the screen's NF-e road: the stand-in of the transfer builder
// of the fiscal folder until the screen is wired to it.

#include <QDateTime>
#include <QStringList>

#include "documents/ListaItens.h"
#include "documents/uClass_Transferencia.h"
#include "fiscal/UtilNFe.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "fiscal/uClass_NFe.h"
#include "framework/DateUtil.h"
#include "products/uClass_Lote.h"
#include "tax/ProdutosDig.h"

namespace mrqtest {

// A line of the note as an NF-e item, its lots in the engine's fixed-width text.
inline TReg_Item itemDaLinha(const TProdutos_Dig& linha, int sequencia) {
    TReg_Item i;
    Limpa_Registro_Item(i);
    i.SequenciaItem = sequencia;
    i.CodigoProduto = linha.Produto.Codigo;
    i.EAN = i.EANTributado = "SEM GTIN";
    i.DescricaoProduto = linha.Produto.Descricao.isEmpty() ? "PRODUTO " + linha.Produto.Codigo
                                                           : linha.Produto.Descricao.left(60);
    i.NCM = "30049099";
    i.CFOP = 5152;
    i.UnidadeComercial = i.UnidadeTributavel = "UN";
    i.QuantidadeComercial = i.QuantidadeTributavel = linha.InfoProduto.Quantidade;
    i.ValorUnComercializacao = i.ValorUnitarioTributacao = linha.InfoProduto.ValorUnitario.toDouble();
    i.ValorTotalBruto = linha.InfoProduto.ValorUnitario * linha.InfoProduto.Quantidade;
    i.CSTICMS = static_cast<std::uint8_t>(TClass_NFe::Get_CSTICMSNFe(5));              // 41
    i.CSTPIS = i.CSTCOFINS = static_cast<std::uint8_t>(TClass_NFe::Get_CSTPISNFe(3));  // 04
    for (int l = 0; l < TClass_Lote::Get_QtdeLotesString(linha.InfoProduto.Lotes); ++l) {
        QString lote, registro;
        QDate fabricacao, validade;
        std::int32_t quantidade = 0;
        TClass_Lote::Get_LoteString(linha.InfoProduto.Lotes, l, lote, fabricacao, validade, quantidade,
                                    registro);
        i.StrLotes += lote.leftJustified(20, ' ') + DateUtil::textoData(validade) +
                      QString::number(quantidade).leftJustified(8, ' ') + registro.leftJustified(20, ' ') +
                      DateUtil::textoData(fabricacao);
    }
    return i;
}

// The engine's blocks of the posted transfer, from branch 1 to branch 2, signed, written and
// validated: what the transfer builder of the fiscal folder hands the engine, in the few blocks
// a transfer between branches of one state needs.
inline void gerarTransferenciaNFe(const TListaItens& itens, TClass_NFe& d, const TReg_ESTLCT1t& capa,
                                  TReg_NFELCT& registro, TReg_RetornoXML& retorno, QString& status) {
    QStringList falhas;
    QString s;
    const auto bloco = [&](const QString& nome) {
        if (!s.isEmpty()) falhas << nome + ": " + s;
    };
    const QDateTime emissao = QDateTime::currentDateTime().addSecs(-60);
    TReg_ID id;
    Limpa_Registro_ID(id);
    id.UF = 35;
    id.NF = capa.Nota;
    id.NaturezaOperacao = "TRANSFERENCIA DE MERCADORIA";
    id.IndicadorPagamento = 2;
    id.Modelo = 55;
    id.Serie = 1;
    id.DataEmissao = id.DataSaidaEntrada = id.HoraSaidaEntrada =
        QDateTime(emissao.date(), QTime(emissao.time().hour(), emissao.time().minute()));
    id.TipoNF = static_cast<std::uint8_t>(registro.lct_tipo_operacao);
    id.CodigoMunicipioIBGE = 3550308;
    id.TipoAmbiente = 1;
    id.VersaoSistema = "MRQ415 1.0";
    id.PresencaComprador = 6;
    id.Versao = Get_VersaoLayoutNFe(3);
    id.ChaveSeguranca = registro.lct_chave_seguranca;
    d.SetNFe_IdNF(id, s);
    bloco("IdNF");
    const auto endereco = [](TReg_EnderecoNFe& e, const char* logradouro, int cep) {
        e.EnderecoFone = "(11) 3333-4444";
        e.EnderecoCEP = cep;
        e.EnderecoLogradouro = logradouro;
        e.EnderecoNumero = "100";
        e.EnderecoBairro = "CENTRO";
        e.CodigoMunicipioIBGE = 3550308;
        e.Cidade = "SAO PAULO";
        e.UF = "SP";
        e.CodigoPais = 1058;
        e.Pais = "BRASIL";
    };
    TReg_Emitente em;
    Limpa_Registro_Emitente(em);
    em.CNPJCPF = programanfe::kCnpjEmitente;
    em.IE = "110042490114";
    em.Razao = "DROGARIA EXEMPLO MATRIZ";
    endereco(em, "RUA DAS FLORES", 1001000);
    d.SetNFe_Emitente(em, s);
    bloco("Emitente");
    TReg_Destinatario de;
    Limpa_Registro_Destinatario(de);
    de.CNPJCPF = "11222333000262";
    de.IndIEDest = 0;
    de.IE = "110042490115";
    de.Nome = "DROGARIA EXEMPLO CAMPINAS";
    endereco(de, "AV PAULISTA", 1310100);
    d.SetNFe_Destinatario(de, s);
    bloco("Destinatario");
    Currency total;
    for (int i = 0; i < itens.Qtde(); ++i) {
        const TReg_Item item = itemDaLinha(itens.Item(i), i + 1);
        total = total + item.ValorTotalBruto;
        d.SetNFe_Item(item, s);
        bloco("Item");
    }
    TReg_TotalNF t;
    Limpa_Registro_TotalNF(t);
    t.ValorProdutosServico = t.ValorNF = total;
    d.SetNFe_TotalNF(t, s);
    bloco("TotalNF");
    TReg_Transporte tr;
    Limpa_Registro_Transporte(tr);
    d.SetNFe_Transporte(tr, s);
    bloco("Transporte");
    TReg_FormaPgto p;
    Limpa_Registro_FormaPgto(p);
    p.FormaPagamento = 12;
    p.Cartao_Bandeira = 4;
    d.SetNFe_FormaPgto(p, s);
    bloco("FormaPgto");
    if (!falhas.isEmpty()) {
        status = falhas.join("; ");
        return;
    }
    d.AssinarXML(status);
    if (status.isEmpty()) d.GerarXML(retorno, status);
    if (status.isEmpty()) d.ValidarXML(status);
}

}  // namespace mrqtest
