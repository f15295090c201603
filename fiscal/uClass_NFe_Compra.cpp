// The NF-e of a stored purchase-side note (loss notes, returns to a supplier, ...): every reading
// step first, then the blocks in the engine's order, then signing, writing and validating. The
// recipient is the note's supplier. Every block reply and the note-link read are checked, so a
// return never goes out without the documents it returns.

#include <QTime>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "fiscal/MontagemNFe.h"
#include "fiscal/uClass_InfoComplNF.h"
#include "fiscal/uClass_ModelosNF.h"
#include "fiscal/uClass_NFe.h"
#include "fiscal/uClass_VinculoLcto.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "framework/UtilTributacao.h"
#include "masterdata/uClass_Bairro.h"
#include "masterdata/uClass_CFOP.h"
#include "masterdata/uClass_Fornecedor.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "tax/NotaImpostoCTRL.h"

namespace compranfe {

// Operation kinds that change the assembly, by their ordinals.
bool umDe(TOperacaoCompra tipo, std::initializer_list<TOperacaoCompra> tipos) {
    // True when tipo is in the list; an empty list gives false.
    return std::find(tipos.begin(), tipos.end(), tipo) != tipos.end();
}
constexpr auto kDevMod01 = TOperacaoCompra::DevMercMod01;
constexpr auto kDevNFe = TOperacaoCompra::DevMercNFe;
constexpr auto kPerdasNFe = TOperacaoCompra::PerdasNFe;
constexpr auto kPercasVcto = TOperacaoCompra::PercasVctoRICMSSP;
constexpr auto kConfronto = TOperacaoCompra::EntBalConfrontoNFe;
constexpr auto kEstorno = TOperacaoCompra::EstornoDevolucao;
constexpr std::uint8_t kInfoSeqOrigem = 5;  // cprinf2: the origin item a returned item returns

}  // namespace compranfe

// Fills the recipient block from a party and its place, and both builders share it. The record is
// cleared first, phone, CEP and street go through fone10, cepNumero and comSublinhado, and
// neighbourhood, city, UF and country come from the records Ler_Lugar read.
void montagemnfe::Montar_Destinatario(const TMontagemNFe& n, const TParteNFe& parte, const TReg_CARCID& cid,
                                      const TReg_CADPAIS& pais, const QString& bairro,
                                      TClass_Fornecedor& validador, TReg_Destinatario& de) {
    Limpa_Registro_Destinatario(de);
    de.CNPJCPF = parte.CNPJCPF;
    de.IE = parte.IE;
    de.SUFRAMA = parte.SUFRAMA;
    de.Nome = parte.Nome;
    de.EnderecoFone = fone10(parte.Fone);
    de.EnderecoCEP = cepNumero(parte.CEP);
    de.EnderecoLogradouro = comSublinhado(parte.Logradouro);
    de.EnderecoNumero = parte.Numero;
    de.EnderecoBairro = bairro;
    de.CodigoMunicipioIBGE = cid.IBGE;
    de.Cidade = cid.Nome;
    de.UF = cid.UF;
    de.CodigoPais = cid.PaisIBGE;
    de.Pais = pais.Nome;
    // IndIEDest is only set from layout 3.10 on; below that it stays as cleared. A non-contributor
    // gives 1 and loses its IE. Any other IE that is accepted gives 0 and is kept.
    if (n.versao >= kLayout310) {
        QString st;
        if (parte.NaoContribuinte) {
            de.IndIEDest = 1;
            de.IE.clear();
        } else if (parte.IE.toUpper() == QStringLiteral("ISENTO") ||
                   (validador.Validar_InscricaoEstadual(parte.Cidade, parte.IE, st), !st.isEmpty())) {
            // Reached for an IE reading ISENTO in any case, or when the validator left a status.
            // The comma operator runs the validator and then tests its status, and || skips the
            // validator entirely for ISENTO.
            de.IndIEDest = 2;
            de.IE.clear();
        } else {
            de.IndIEDest = 0;
        }
    }
    // A UF of EX, in any case, marks a foreign recipient: no CNPJ/CPF, city EXTERIOR and
    // municipality 9999999. This is applied after the IE indicator above.
    if (de.UF.toUpper() == QStringLiteral("EX")) {
        de.CNPJCPF.clear();
        de.Cidade = QStringLiteral("EXTERIOR");
        de.CodigoMunicipioIBGE = 9999999;
    }
}

// Reads the city, then its country by the city's IBGE country code, then the neighbourhood by
// neighbourhood and city codes. The order matters because the country lookup needs the city
// record; each failing step stops with status set.
bool montagemnfe::Ler_Lugar(TMontagemNFe& n, TClass_Cidade& cidade, TClass_Bairro& bairro,
                            std::int32_t codCidade, std::int32_t codBairro, TReg_CARCID& cid,
                            TReg_CADPAIS& pais, TReg_CADBAI& bai, QString& status) {
    if (!passo(
            n, "CONSULTA_CIDADE_DESTINATARIO",
            [&](QString& st) { cidade.Consultar(QString::number(codCidade), false, st); },
            QStringLiteral("Erro ao consultar Cidade do Fornecedor: "),
            QStringLiteral("Cidade não localizada"), status))
        return false;
    cidade.Get_Registro(cid);
    if (!passo(
            n, "CONSULTA_PAIS_DESTINATARIO",
            [&](QString& st) { cidade.Consultar_PaisIBGE(QString::number(cid.PaisIBGE), st); },
            QStringLiteral("Erro ao consultar País do Cliente: "), QStringLiteral("País não localizado"),
            status))
        return false;
    cidade.Get_RegistroPais(pais);
    if (!passo(
            n, "CONSULTA_BAIRRO_DESTINATARIO",
            [&](QString& st) {
                bairro.Consultar(TChave_CADBAI{codBairro, codCidade}, false, st);
            },
            QStringLiteral("Erro ao consultar Bairro do Fornecedor: "),
            QStringLiteral("Bairro não localizado"), status))
        return false;
    bairro.Get_Registro(bai);
    return true;
}

bool TClass_NFe::Ler_ProdutoItem(TMontagemNFe& n, TClass_Produto& produto, std::int32_t codigo,
                                 std::int32_t filial, TReg_ESTCAD& p, QString& descricao, QString& status) {
    if (!montagemnfe::passo(
            n, "CONSULTA_PRODUTO",
            [&](QString& s) { produto.Consultar(QString::number(codigo), false, filial, s); },
            QStringLiteral("Erro ao consultar Produto: "), QStringLiteral("Produto não localizado"), status))
        return false;
    produto.Get_Reg_ESTCAD(p);
    // The description is the name, a space and the presentation; Descricao_AddNomeLaboratorio then
    // adds the laboratory name with a limit argument of 120. A failure there, end-of-file
    // included, stops the item with the product code in the message.
    descricao = p.Descricao + QLatin1Char(' ') + p.Apresentacao;
    QString st;
    Descricao_AddNomeLaboratorio(produto, descricao, 120, st);
    if (st.isEmpty()) return true;
    status = QStringLiteral("Erro ao consultar grupo principal de produto (%1): ").arg(codigo) +
             (st == Status::kEof ? QStringLiteral("Grupo principal não localizado.") : st);
    return false;
}

bool TClass_NFe::Ler_EntradasNota(TMontagemNFe& n, TNotaImpostoCTRL& ctrl, const TNI_ChaveItem& chave,
                                  std::map<std::int32_t, std::shared_ptr<TNI_NotaImposto_Item>>& entradas,
                                  QString& status) {
    n.passo = QStringLiteral("TRIBUTO_ITEM");
    try {
        // Returns the whole note's tax entries, keyed by item sequence. A std::exception from the
        // tax module becomes the status and a false answer instead of leaving the builder.
        entradas = ctrl.get_NotaImpostoNota(chave);
        return true;
    } catch (const std::exception& ex) {
        status = QStringLiteral("Erro ao resgatar informações de tributação de item: ") +
                 QString::fromUtf8(ex.what());
        return false;
    }
}

const TNI_NotaImposto_Item* TClass_NFe::Entradas_Item(
    TMontagemNFe& n, const std::map<std::int32_t, std::shared_ptr<TNI_NotaImposto_Item>>& entradas,
    std::int32_t seq, QString& status) {
    n.passo = QStringLiteral("TRIBUTO_ITEM");
    // Returns the item's entry only when it exists, is not empty and has a CFOP. The number in the
    // message tells the cases apart: 1 for no entry or an empty one, 2 for an entry without a
    // CFOP.
    const auto achado = entradas.find(seq);
    const bool vazio = achado == entradas.end() || montagemnfe::semEntradas(*achado->second);
    if (!vazio && achado->second->CFOP) return achado->second.get();
    status = QStringLiteral(
                 "Erro ao consultar Impostos de Itens da Nota Fiscal: Impostos de Itens não localizados.(%1)")
                 .arg(vazio ? 1 : 2);
    return nullptr;
}

bool TClass_NFe::Enviar_CobrancaVazia(TMontagemNFe& n, QString& status) {
    QString st;
    TReg_Cobranca cob;
    Limpa_Registro_Cobranca(cob);
    // Sends a cleared collection record, then a cleared duplicate record. Both SetNFe methods skip
    // sending when Informar is false, and the first failed reply stops.
    SetNFe_Cobranca(cob, st);
    if (!Enviar_Passo(n, st, status)) return false;
    TReg_Duplicata dup;
    Limpa_Registro_Duplicata(dup);
    SetNFe_CobrancaDuplicatas(dup, st);
    return Enviar_Passo(n, st, status);
}

// Holds one purchase-side assembly: the lookup objects on the auxiliary table number (a few take
// fixed numbers), plus every record the steps read, which later steps and the item loop reuse.
struct TNotaCompraNFe : TMontagemNFe {
    explicit TNotaCompraNFe(int aux)
        : TMontagemNFe(aux),
          compra(aux),
          fornecedor(aux),
          cidadeDest(aux),
          bairro(aux),
          cfop(aux),
          modelos(aux),
          produto(aux),
          lotes(aux),
          transf(aux),
          transportadora(aux),
          cidadeTransp(4),
          infoCompl(3),
          vinculos(1),
          fornecedorRef(1),
          cidadeRef(1),
          origem(1) {}

    TReg_ChaveCompra chave;
    bool naoContribuinte = false;
    TClass_Compra compra;
    TClass_Fornecedor fornecedor;
    TClass_Cidade cidadeDest;
    TClass_Bairro bairro;
    TClass_CFOP cfop;
    TClass_ModelosNF modelos;
    TClass_Produto produto;
    TClass_Lote lotes;
    TClass_Transferencia transf;
    TClass_Fornecedor transportadora;
    TClass_Cidade cidadeTransp;
    TClass_InfoComplNF infoCompl;
    TClass_VinculoLcto vinculos;
    TClass_Fornecedor fornecedorRef;
    TClass_Cidade cidadeRef;
    TClass_Compra origem;  // the items of the note a return returns

    TReg_ESTLCT1c capa;
    std::vector<TReg_ESTLCT2c> itens;
    TReg_CPACDF forn;
    TReg_CARCID cidDest;
    TReg_CADPAIS paisDest;
    TReg_CADBAI bai;
    TReg_SCFCFO regCFOP;
    std::int32_t cfopNota = 0;
    TTipoCFOP tipoCFOP = 0;
    // Without a carrier row the carrier code and the freight type stay 0 (freight by the sender).
    TReg_TRANSPLCT transp{QString(), 0, 0, QString(), QString()};
    TReg_TRANSPLCT1 carga;
    std::int32_t codTransportadora = 0;
    TReg_CPACDF regTransportadora;
    TReg_CARCID cidTransp;
    // Set by Ler_Complementos when any item's CFOP is a return CFOP. It selects purpose 3 in
    // Montar_ID and is passed with the header.
    bool devolucao = false;
    // temOrigem and vinculoOrigem are set by Enviar_Referencias from a link of type 2, and read by
    // Ler_Origem.
    bool temOrigem = false;
    TReg_VinculoLcto vinculoOrigem;
    // Holds the note's value, kept for the payment decision in Enviar_Transporte.
    Currency restante;
    // Running cent sums of item freight, insurance and expenses, reset in Enviar_Itens before the
    // loop.
    Currency somaFrete, somaSeguro, somaOutros;

    TOperacaoCompra tipo() const { return chave.Tipo; }
    // Gives the key of an item's tax entries: base operation 1, the type's number, the series as
    // TClass_Compra formats it for the type, and the supplier as participant. Sequence 0 asks for
    // the whole note.
    TNI_ChaveItem chaveItem(std::int32_t seq) const {
        TNI_ChaveItem k;
        k.lct_fg = static_cast<std::int16_t>(chave.FG);
        k.lct_base_oper = 1;
        k.lct_tipo = static_cast<std::int16_t>(TClass_Compra::Get_NumTipo(chave.Tipo));
        k.lct_nota = chave.Nota;
        k.lct_serie = TClass_Compra::Formata_Serie(chave.Tipo, chave.Serie);
        k.lct_seq = seq;
        k.lct_codigo_participante = chave.Fornecedor;
        return k;
    }
};

// The steps of the purchase-side builder; each answers false with the status set when it must stop.
struct TMontadorCompraNFe : montagemnfe::TMontador<TNotaCompraNFe> {
    // Reads the header, then its items into n.itens, then the lots the note moved; the first
    // failing step stops.
    bool Ler_Nota() {
        if (!passo(
                "CONSULTA_NF", [&](QString& st) { n.compra.Consultar(n.chave, true, false, st); },
                QStringLiteral("Erro ao consultar Nota Fiscal: "), QStringLiteral("NF não localizada")))
            return false;
        n.capa = n.compra.Get_RegistroCapa();
        if (!passo(
                "CONSULTA_ITENS",
                [&](QString& st) {
                    n.compra.Carregar_Lista_ItensNF(n.chave, false, false, QString(), false, st);
                },
                QStringLiteral("Erro ao consultar Itens da Nota Fiscal: "),
                QStringLiteral("Itens não localizados")))
            return false;
        n.itens.clear();
        if (!montagemnfe::Copiar_Itens(
                n.compra.Get_QtdeItensNF(),
                [&](int i, TReg_ESTLCT2c& item, QString& st) { n.compra.Get_Lista_Itens_Nota(i, item, st); },
                n.itens, status))
            return false;
        n.passo = QStringLiteral("CONSULTA_TRIBUTOS");
        return passo(
            "CONSULTA_LOTES",
            [&](QString& st) {
                TReg_Filtro_LOTMOV filtro;
                TClass_Lote::Filtro_LOTMOV_ByNotaCompra(n.chave, filtro);
                n.lotes.Carrega_Lista_LOTMOV(filtro, false, st);
            },
            QStringLiteral("Erro ao consultar Lotes Movimentados na Nota Fiscal: "), QString());
    }

    bool Ler_Destinatario() {
        // The supplier comes from the header's supplier field, read with the flag true, whereas
        // the complementary builder passes false.
        if (!passo(
                "CONSULTA_DESTINATARIO",
                [&](QString& st) { n.fornecedor.Consultar(QString::number(n.capa.Fornecedor), true, st); },
                QStringLiteral("Erro ao consultar Fornecedor: "),
                QStringLiteral("Fornecedor não localizado")))
            return false;
        n.fornecedor.Get_Registro(n.forn);
        // The supplier's city and neighbourhood codes drive Ler_Lugar; a neighbourhood code that
        // is not a number reads as 0.
        return montagemnfe::Ler_Lugar(n, n.cidadeDest, n.bairro, n.forn.Cidade, n.forn.CodBairro.toInt(),
                                      n.cidDest, n.paisDest, n.bai, status);
    }

    bool Ler_CFOP() {
        n.passo = QStringLiteral("CONSULTA_CFOP");
        // kConfronto takes its CFOP from Get_CFOPs_Nota on the header, with CFOP type 31. Every
        // other type takes the header's nature of operation, with its type looked up by CFOP and
        // model, passing flag 1 only for kEstorno.
        if (n.tipo() == compranfe::kConfronto) {
            n.cfopNota = n.compra.Get_CFOPs_Nota(n.capa, true);
            n.tipoCFOP = 31;
        } else {
            TReg_InfoCFOP info;
            n.cfop.Get_Operacao_ByCFOPModelo(n.capa.NaturezaOperacao, n.capa.Modelo,
                                             n.tipo() == compranfe::kEstorno ? 1 : 0, info);
            if (!info.Status.isEmpty()) {
                status = QStringLiteral("Erro ao consultar Informações do CFOP: ") + info.Status;
                return false;
            }
            n.cfopNota = n.capa.NaturezaOperacao;
            n.tipoCFOP = info.TipoCFOP;
        }
        if (!passo(
                "CONSULTA_CFOP", [&](QString& st) { n.cfop.Consultar(n.cfopNota, n.tipoCFOP, st); },
                QStringLiteral("Erro ao consultar Informações do CFOP: "),
                QStringLiteral("CFOP não localizado")))
            return false;
        n.cfop.Get_Registro(n.regCFOP);
        // Selects the series sequence: NFE_S for kDevNFe, kPerdasNFe, kConfronto and kEstorno, and
        // NFMODUN_S for the rest; for example, kDevMod01 reads NFMODUN_S.
        const bool nfe = compranfe::umDe(n.tipo(), {compranfe::kDevNFe, compranfe::kPerdasNFe,
                                                    compranfe::kConfronto, compranfe::kEstorno});
        return montagemnfe::Ler_Serie(
            n, n.modelos,
            TReg_ChaveSEQ3{n.chave.FG, nfe ? TTipoSequencia::NFE_S : TTipoSequencia::NFMODUN_S,
                           n.chave.Serie},
            status);
    }

    bool Ler_Complementos() {
        // Transport data is read through Get_TRANSPLCT1 on the header into transp and carga, with
        // the carrier going into regTransportadora and cidTransp.
        if (!montagemnfe::Ler_DadosTransporte(
                n.passo, [&](QString& s) { n.transf.Get_TRANSPLCT1(n.capa, n.transp, n.carga, s); }, n.transp,
                n.codTransportadora, n.transportadora, n.cidadeTransp, n.regTransportadora, n.cidTransp,
                status))
            return false;
        if (!passo(
                "INFO_ADD_NF", [&](QString& s) { n.infoCompl.Get_InfoComplByNF_Compra(n.chave, n.info, s); },
                QStringLiteral("Erro ao consultar informações adicionais da NF: "), QString()))
            return false;
        // A return that lost its referenced documents would go out as a plain note.
        if (!passo(
                "GET_VINCULOS_LCTO_BYNF",
                [&](QString& s) { n.vinculos.Get_VinculosLcto_ByNF(n.chave, {}, 0, s); },
                QStringLiteral("Erro ao consultar notas referenciadas: "), QString()))
            return false;
        n.passo = QStringLiteral("ITEM");
        // The return flag is recomputed from the items on every run; the first return CFOP found
        // is enough.
        n.devolucao = false;
        for (const TReg_ESTLCT2c& item : n.itens)
            if (n.cfop.isCFOPDevolucao(item.CFOP)) {
                n.devolucao = true;
                break;
            }
        return passo(
            "INFO_AUT_OBTER_XML", [&](QString& s) { n.config.Carregar_PARNFE1(n.chave.FG, s); },
            QStringLiteral("Erro ao resgatar os CNPJs/CPFs de autorização para download de XML: "),
            QString());
    }

    void Montar_ID() {
        TReg_ID& id = n.id;
        nfe.Montar_ID_Comum(n, n.chave.Nota, n.chave.Serie, n.regCFOP.Descricao, n.capa.DataLancamento.date(),
                            n.capa.Hora, id);
        const TReg_PARNFE cfg = nfe.RegPARNFE();
        // The payment indicator is 2 for kPerdasNFe, kPercasVcto, kConfronto and kEstorno, and 0
        // for every other type; it is set before the branch.
        id.IndicadorPagamento = compranfe::umDe(n.tipo(), {compranfe::kPerdasNFe, compranfe::kPercasVcto,
                                                           compranfe::kConfronto, compranfe::kEstorno})
                                    ? 2
                                    : 0;
        if (n.reg.lct_tipo_operacao < 0) {
            // Loss notes and returns to a supplier leave the house.
            id.TipoNF = compranfe::umDe(n.tipo(), {compranfe::kConfronto, compranfe::kEstorno}) ? 0 : 1;
            id.TipoEmissao = 0;
            id.FinalidadeNFe = 0;
            // Configuration version 2 or more (2 maps to 3.10, 3 to 4.00) lets the purpose differ
            // from 0: 3 for kDevMod01 or kDevNFe with a return CFOP, and 2 for kEstorno. A kDevNFe
            // with no return CFOP stays at 0.
            if (cfg.Versao >= 2) {
                if (compranfe::umDe(n.tipo(), {compranfe::kDevMod01, compranfe::kDevNFe}) && n.devolucao)
                    id.FinalidadeNFe = 3;
                if (n.tipo() == compranfe::kEstorno) id.FinalidadeNFe = 2;
            }
            // 0 when emitter and recipient are in the same UF, 1 otherwise.
            id.IdDestino = n.cidEmit.UF == n.cidDest.UF ? 0 : 1;
            id.PresencaComprador = 0;
            id.IndFinal = 0;
        } else {
            montagemnfe::Montar_ID_Registro(n.reg, id);
        }
    }

    bool Enviar_Referencias() {
        n.temOrigem = false;
        // Below layout 3.10 no reference is sent and temOrigem stays false, so a return to a
        // supplier then stops in Ler_Origem.
        if (n.versao < montagemnfe::kLayout310) return true;
        n.passo = QStringLiteral("REG_DOCTO_FISCAL_REF");
        for (int i = 0; i < n.vinculos.Count_VinculoLcto(); ++i) {
            TReg_VinculoLcto v;
            QString st;
            n.vinculos.GetLst_VinculoLcto(i, v, st);
            if (!enviado(st)) return false;
            TReg_DoctoFiscalRef ref;
            Limpa_Registro_DoctoFiscalRef(ref);
            // A link with an access key refers to the NF-e by that key. Otherwise a model 1
            // reference is built from the linked supplier, its city's UF code, the issue date, the
            // series and the number.
            if (!v.VincChaveNFe.trimmed().isEmpty()) {
                ref.ChaveNFe = v.VincChaveNFe;
            } else {
                // Only an active supplier is referred to.
                TReg_CARCID c;
                // Ler_FornecedorReferencia fills the CNPJ/CPF and the city; a failure stops with
                // its status.
                if (!montagemnfe::Ler_FornecedorReferencia(n.fornecedorRef, n.cidadeRef, v.VincFornecedor,
                                                           false, c, ref.CNPJCPF, status))
                    return false;
                ref.UF = montagemnfe::codigoUF(n.uf, c.UF, c.IBGE);
                ref.DataEmissao = v.VincDataEmissao.date();
                ref.Modelo = 1;
                bool ok = false;
                // The series must be numeric once trimmed: " 001 " gives 1, while "A" throws
                // std::invalid_argument out of this method instead of returning false.
                ref.Serie = v.VincSerie.trimmed().toInt(&ok);
                if (!ok)
                    throw std::invalid_argument(
                        QStringLiteral("'%1' não é uma série numérica").arg(v.VincSerie).toStdString());
                ref.NF = v.VincNota;
            }
            // A type-2 link is kept as the origin, and if there are several, the last one read
            // wins. It is still sent as a reference like any other link.
            if (v.TipoVinculo == 2) {
                n.vinculoOrigem = v;
                n.temOrigem = true;
            }
            nfe.SetNFe_DoctoFiscalRef(ref, st);
            if (!enviado(st)) return false;
        }
        return true;
    }

    void Montar_Destinatario(TReg_Destinatario& de) {
        const TReg_CPACDF& f = n.forn;
        const TParteNFe parte{
            Apenas_Numeros(f.CNPJ), f.Inscricao, f.Suframa, f.Razao, f.Fone, f.CEP, f.Endereco,
            f.EnderecoNum,          f.Cidade,    false};
        montagemnfe::Montar_Destinatario(n, parte, n.cidDest, n.paisDest, n.bai.Nome, n.fornecedor, de);
        // A non-contributor marked by the caller overrides the shared result: IndIEDest becomes 2
        // and the IE is dropped, whatever the layout.
        if (n.naoContribuinte) {
            de.IndIEDest = 2;
            de.IE.clear();
        }
    }

    bool Enviar_Cabecalho() {
        // A return to a supplier asks for the note it returns further on (Ler_Origem).
        const bool devolucaoFornecedor =
            compranfe::umDe(n.tipo(), {compranfe::kDevMod01, compranfe::kDevNFe});
        // Sets the header's reference count: 1 for returns to a supplier, the link count from
        // layout 3.10 on for other types, and 0 otherwise. For example, a kPerdasNFe with 2 links
        // under 3.10 gives 2.
        const int referencias = devolucaoFornecedor                   ? 1
                                : n.versao >= montagemnfe::kLayout310 ? n.vinculos.Count_VinculoLcto()
                                                                      : 0;
        // Ler_Origem must run after the header, because the Enviar_Referencias callback passed
        // here is what sets temOrigem.
        return nfe.Enviar_Cabecalho(
                   n,
                   {n.devolucao, referencias, [&] { Montar_ID(); }, [&] { return Enviar_Referencias(); },
                    [&](TReg_Destinatario& de) { Montar_Destinatario(de); }},
                   status) &&
               Ler_Origem();
    }

    // The items of the note a return to a supplier returns.
    bool Ler_Origem() {
        // Other types need no origin. A return with no type-2 link fails with an end-of-file
        // status.
        if (!compranfe::umDe(n.tipo(), {compranfe::kDevMod01, compranfe::kDevNFe})) return true;
        if (!n.temOrigem) {
            status = QStringLiteral("Erro ao resgatar nota referenicada: <.EOF.>");
            return false;
        }
        QString st;
        // The origin items are loaded into origem, using the purchase key derived from the origin
        // link.
        n.origem.Carregar_Lista_ItensNF(TClass_VinculoLcto::Get_ChaveCompra_ByVinculo(
                                            TClass_VinculoLcto::Chave_Vinculada(n.vinculoOrigem)),
                                        false, false, QString(), false, st);
        if (!st.isEmpty()) {
            status = QStringLiteral("Erro ao resgatar itens da nota referenciada: ") + st;
            return false;
        }
        return true;
    }

    // The share of the origin item that a returned item gives back, at most 100.
    bool Percentual_Devolucao(const TReg_ESTLCT2c& item, TReg_Item& it) {
        // The item's kInfoSeqOrigem entry holds its origin sequence as text. Any non-empty status,
        // end-of-file included, leaves the item without a percentage and still succeeds.
        TReg_CPRINF2 info;
        info.FG = n.chave.FG;
        info.Tipo = n.chave.Tipo;
        info.Nota = n.chave.Nota;
        info.Fornecedor = n.chave.Fornecedor;
        info.Sequencia = item.Sequencia;
        info.Operacao = compranfe::kInfoSeqOrigem;
        info.Serie = n.chave.Serie;
        QString texto, st;
        n.compra.Consultar_Info_CPRINF2(info, texto, st);
        if (!st.isEmpty()) return true;
        // A text that is not a number reads as sequence 0.
        const int seqOrigem = texto.trimmed().toInt();
        for (int i = 0; i < n.origem.Get_QtdeItensNF(); ++i) {
            TReg_ESTLCT2c o;
            n.origem.Get_Lista_Itens_Nota(i, o, st);
            if (!st.isEmpty()) {
                status =
                    QStringLiteral("Erro ao obter a sequência original do item na nota de compra: ") + st;
                return false;
            }
            if (o.Sequencia != seqOrigem) continue;
            // Returned quantity times 100 divided by origin quantity: 3 of 12 gives 25, while 15
            // of 12 gives 125 and is sent as 100. An origin quantity of 0 or less leaves the
            // percentage unset and still succeeds.
            if (o.Quantidade > 0) {
                const Currency cem = Currency::fromInteger(100);
                const Currency p =
                    Currency::fromInteger(item.Quantidade) * cem / Currency::fromInteger(o.Quantidade);
                it.PercentualDev = p > cem ? cem : p;
            }
            return true;
        }
        // No origin item has that sequence, so the item stops the note.
        status = QStringLiteral("Erro ao obter item original da nota de compra: ");
        return false;
    }

    bool Preencher_Produto(const TReg_ESTLCT2c& item, TReg_Item& it) {
        QString st;
        TReg_ESTCAD p;
        QString descricao;
        if (!nfe.Ler_ProdutoItem(n, n.produto, item.Produto, n.chave.FG, p, descricao, status)) return false;
        n.passo = QStringLiteral("REG_ITEM");
        montagemnfe::Preencher_Produto(n, p, descricao, it);
        it.QuantidadeComercial = it.QuantidadeTributavel = item.Quantidade;
        it.ValorTotalBruto = item.ValorTotal;
        it.ValorDesconto = item.ValorDesconto;
        // Unit values are computed in double: a total of 100.00, discount 10.00 and quantity 4
        // give 25 commercial and 22.5 taxable. A quantity of 0 leaves both as cleared.
        if (item.Quantidade != 0) {
            it.ValorUnComercializacao = item.ValorTotal.toDouble() / item.Quantidade;
            it.ValorUnitarioTributacao = (item.ValorTotal - item.ValorDesconto).toDouble() / item.Quantidade;
        }
        n.lotes.Get_Item_Lista_LOTMOV_BySeqItem(item.Sequencia, it.StrLotes, st);
        return enviado(st);
    }

    // Item freight, insurance and other expenses, as written (to the cent), add up to the header's
    // on the last item, so that the note's totals, which add up the items, are the header's.
    void Acertar_Frete(TReg_Item& it, bool ultimo) {
        using montagemnfe::Centavos;
        it.ValorTotalFrete = Centavos(it.ValorTotalFrete);
        it.ValorTotalSeguro = Centavos(it.ValorTotalSeguro);
        it.ValorTotalOutros = Centavos(it.ValorTotalOutros);
        n.somaFrete = n.somaFrete + it.ValorTotalFrete;
        n.somaSeguro = n.somaSeguro + it.ValorTotalSeguro;
        n.somaOutros = n.somaOutros + it.ValorTotalOutros;
        if (!ultimo) return;
        // The last item takes whatever the earlier rounded items left over. Header freight of
        // 10.00 over three items of 3.333 gives 3.33, 3.33, then 3.33 + (10.00 − 9.99) = 3.34.
        it.ValorTotalFrete = it.ValorTotalFrete + (Centavos(n.capa.ValorFrete) - n.somaFrete);
        it.ValorTotalSeguro = it.ValorTotalSeguro + (Centavos(n.capa.ValorSeguro) - n.somaSeguro);
        it.ValorTotalOutros = it.ValorTotalOutros + (Centavos(n.capa.DespesasAcessorias) - n.somaOutros);
    }

    // Adds one item into n.total in cents. Import tax is copied from the header rather than
    // summed, and IPI is forced to 0 on each call.
    void Somar(const TReg_Item& it, const TReg_ESTLCT2c& item) {
        using montagemnfe::Centavos;
        TReg_TotalNF& t = n.total;
        montagemnfe::Somar_ICMSPisCofins(it, t);
        t.ValorProdutosServico = t.ValorProdutosServico + Centavos(item.ValorTotal);
        t.ValorFrete = t.ValorFrete + Centavos(it.ValorTotalFrete);
        t.ValorSeguro = t.ValorSeguro + Centavos(it.ValorTotalSeguro);
        t.ValorOutro = t.ValorOutro + Centavos(it.ValorTotalOutros);
        t.ValorDesconto = t.ValorDesconto + Centavos(item.ValorDesconto);
        t.ValorII = n.capa.ValorImpostoImportacao;
        t.ValorIPI = montagemnfe::kZero;
        montagemnfe::Somar_DesoneracaoFCP(it, t);
        t.ValorTotalIPIDevol = t.ValorTotalIPIDevol + Centavos(it.ValorIPIDev);
    }

    // Handles each item in order: tax entry, ICMS adjustment, item fields, product, freight from
    // the extras, taxes, return percentage and IPI for purpose 3, freight adjustment, totals, then
    // send. Any failure stops the note.
    bool Enviar_Itens() {
        Limpa_Registro_TotalNF(n.total);
        n.somaFrete = n.somaSeguro = n.somaOutros = montagemnfe::kZero;
        TNotaImpostoCTRL ctrl(static_cast<std::uint8_t>(nfe.Get_TabelaAux()));
        std::map<std::int32_t, std::shared_ptr<TNI_NotaImposto_Item>> entradas;
        if (!nfe.Ler_EntradasNota(n, ctrl, n.chaveItem(0), entradas, status)) return false;
        const int qtde = static_cast<int>(n.itens.size());
        for (int i = 0; i < qtde; ++i) {
            const TReg_ESTLCT2c& item = n.itens.at(i);
            const TNI_NotaImposto_Item* entrada = nfe.Entradas_Item(n, entradas, item.Sequencia, status);
            if (!entrada) return false;
            const TNI_NotaImposto_Item& e = *entrada;
            const TNI_ChaveItem chave = n.chaveItem(item.Sequencia);
            std::shared_ptr<TNI_LctoAjusteICMS> ajuste;
            if (!nfe.Ler_AjusteICMS(n.passo, ctrl, chave, e, ajuste, status)) return false;
            TReg_Item it;
            Limpa_Registro_Item(it);
            it.SequenciaItem = item.Sequencia;
            it.CodigoProduto = QString::number(item.Produto);
            it.ItemServico = e.CFOP->old_lct_tipo_tributacao == 4;
            // An item CFOP of 0 or less falls back to the header's nature of operation.
            it.CFOP = item.CFOP > 0 ? item.CFOP : n.capa.NaturezaOperacao;
            it.IndEscalaRelevante = QStringLiteral("S");
            if (ajuste) it.CodBeneficioFiscal = ajuste->lct_cod_ajuste;
            if (!Preencher_Produto(item, it)) return false;
            // When the tax entry has extras, they supply the item's freight, insurance and other
            // expenses; without them these stay as cleared.
            if (e.Extras) {
                it.ValorTotalFrete = e.Extras->lct_vlr_frete;
                it.ValorTotalSeguro = e.Extras->lct_vlr_seguro;
                it.ValorTotalOutros = e.Extras->lct_vlr_despesa;
            }
            nfe.Preencher_TributosItem(n, chave, e, item.Quantidade, it);
            // Purpose 3 items also carry the returned IPI from the extras, when there are any.
            if (n.id.FinalidadeNFe == 3) {
                if (!Percentual_Devolucao(item, it)) return false;
                if (e.Extras) it.ValorIPIDev = e.Extras->lct_vlr_ipi_dev;
            }
            // A return and its reversal carry the header's freight, insurance and expenses: the
            // items carry them too.
            if (compranfe::umDe(n.tipo(), {compranfe::kDevNFe, compranfe::kEstorno}))
                Acertar_Frete(it, i == qtde - 1);
            Somar(it, item);
            QString st;
            nfe.SetNFe_Item(it, st);
            if (!enviado(st)) return false;
        }
        // The note's value is kept in restante so that Enviar_Transporte can decide on payment.
        n.total.ValorNF = n.restante = montagemnfe::ValorNF_Totais(n.total);
        QString st;
        nfe.SetNFe_TotalNF(n.total, st);
        if (!enviado(st)) return false;
        TClass_NFe::Add_InfoFCP(n.total, n.info);
        return true;
    }

    bool Enviar_Transporte() {
        QString st;
        TReg_Transporte tr;
        Limpa_Registro_Transporte(tr);
        // The freight mode comes from the carrier row's freight type. A kDevNFe uses the header's
        // type instead, through Get_ModalidadeFrete_SemProprio below layout 4.00.
        int modalidade = TClass_Compra::Get_ModalidadeFrete(n.transp.TipoFrete);
        if (n.tipo() == compranfe::kDevNFe)
            modalidade = n.versao < montagemnfe::kLayout400
                             ? TClass_Compra::Get_ModalidadeFrete_SemProprio(n.capa.TipoFrete)
                             : TClass_Compra::Get_ModalidadeFrete(n.capa.TipoFrete);
        tr.ModalidadeFrete = static_cast<std::uint8_t>(Get_ModalidadeFrete_ByCodigo(modalidade));
        // The carrier fields are only filled when the carrier code is above 0.
        if (n.codTransportadora > 0) {
            const TReg_CPACDF& f = n.regTransportadora;
            tr.CNPJCPF = Apenas_Numeros(f.CNPJ);
            tr.Nome = f.Razao;
            tr.IE = Apenas_Numeros(f.Inscricao);
            // The comma goes in only when both parts are set: "Rua A" and "12" give "Rua A, 12",
            // while "Rua A" alone gives "Rua A".
            const bool ambos = !f.Endereco.trimmed().isEmpty() && !f.EnderecoNum.trimmed().isEmpty();
            tr.Endereco =
                (f.Endereco.trimmed() + (ambos ? QStringLiteral(", ") : QString()) + f.EnderecoNum).trimmed();
            tr.Municipio = n.cidTransp.Nome;
            tr.UF = n.cidTransp.UF;
        }
        tr.Placa = n.transp.Placa;
        tr.PlacaUF = n.transp.UFPlaca;
        nfe.SetNFe_Transporte(tr, st);
        if (!enviado(st)) return false;
        TReg_TransporteVolumes v;
        Limpa_Registro_TransporteVolumes(v);
        // Volumes come from the carrier row's load data; whether the block is sent depends on the
        // Informar flag Montar_Volumes leaves.
        montagemnfe::Montar_Volumes(n.carga, v);
        nfe.SetNFe_TransporteVolumes(v, st);
        if (!enviado(st)) return false;
        if (!nfe.Enviar_CobrancaVazia(n, status)) return false;
        n.passo = QStringLiteral("GERAR_NOTA(PGTO)");
        TReg_FormaPgto pg;
        Limpa_Registro_FormaPgto(pg);
        // A loss carries no payment, whatever its value.
        const bool pago = isFinalidadeComPagamento(n.id.FinalidadeNFe) && n.restante > montagemnfe::kZero &&
                          n.tipo() != compranfe::kPerdasNFe;
        // When paid, form 0 carries the note's value; otherwise form 12 carries 0. For example, a
        // kDevNFe of 80.00 whose purpose takes payment gives form 0 and 80.00.
        pg.FormaPagamento = pago ? 0 : 12;
        pg.ValorPagamento = pago ? n.total.ValorNF : montagemnfe::kZero;
        pg.ValorTroco = montagemnfe::kZero;
        nfe.SetNFe_FormaPgto(pg, st);
        return enviado(st);
    }

    // Reading comes first, then the header, items, transport and payment, then additional
    // information; && stops at the first false, leaving the status that step set.
    bool Executar() {
        return Ler_Nota() && montagemnfe::Ler_Emitente(n, n.chave.FG, status) && Ler_Destinatario() &&
               Ler_CFOP() && Ler_Complementos() && Enviar_Cabecalho() && Enviar_Itens() &&
               Enviar_Transporte() && nfe.Enviar_InfoAdicional(n, status);
    }
};

// Builds the NF-e of one stored purchase-side note under Executar_Montagem, using a fresh
// TNotaCompraNFe per call with ST on and the layout taken from the configuration's version and the
// record. naoContribuinte reaches the recipient block through n.
void TClass_NFe::GerarNota(const TReg_ChaveCompra& chave, TReg_NFELCT reg, TReg_RetornoXML& retorno,
                           bool validar, bool /*reservado*/, bool naoContribuinte, QString& status) {
    Executar_Montagem(
        [&](QString& passo) {
            TNotaCompraNFe n(Get_TabelaAux());
            n.chave = chave;
            n.reg = reg;
            n.naoContribuinte = naoContribuinte;
            n.comST = true;
            n.versao = Get_VersaoNFe(RegPARNFE().Versao, reg);
            TMontadorCompraNFe m{{*this, n, status}};
            return Montar_Guardando(n.passo, passo, [&] { return m.Executar(); });
        },
        retorno, validar, status);
}
