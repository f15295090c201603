/*
 * Posts the complementary-information texts and fiscal observations of a posted note under the key
 * of its header. Lancar_InfoComplementares_ObsFiscais runs lancarNota inside a catch-all.
 * lancarNota takes the CFOP type from the operation and states, skips note types outside both
 * sets, builds the header key and sums the items with Totais_InfoCompl. It then posts, in order,
 * the definition texts (M1 and NF-e), the partial-exemption texts (electronic types) and the
 * per-item observations (M1 and NF-e). Each step reports an empty status on success or a message,
 * and the first failure stops the rest, leaving earlier posts in place.
 */
#include "fiscal/LancamentoInfoComplNota.h"

#include <QStringList>
#include <cstdint>
#include <map>

#include "documents/ListaItens.h"
#include "documents/NotaLancada.h"
#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "fiscal/ChaveNotaFiscal.h"
#include "fiscal/uClass_InfoComplNF.h"
#include "fiscal/uClass_ObsFiscaisNF.h"
#include "framework/Class_BinTree.h"
#include "framework/LeituraCampos.h"
#include "framework/ParametrosHost.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"

namespace {

using Campo = TClass_InfoComplNF::Campo;
using RegrasNota::TipoNota;
using Op = OperacoesNota::Operacao;

// The screen identifier passed to Mostra_Erro when an exception aborts the posting.
const QString kTelaInfoCompl = QStringLiteral("FMRQ415");
// The maximum length in characters of each agreement reference list. left() can cut a number in
// the middle.
constexpr int kLimiteReferencias = 5000;
// Passed to the TClass_InfoComplNF and TClass_ObsFiscaisNF constructors.
constexpr int kCanalInfoCompl = 3;
// Passed to the TClass_Filial constructor.
constexpr int kCanalFilial = 4;
// A TipoTributacao equal to this value marks an item as partial exemption. That flag is the only
// gate of SetIsencaoParcialDecreto.
constexpr std::uint8_t kTributacaoIsencaoParcial = 8;

// Every monetary field value is formatted with two decimals.
QString valorInfo(Currency valor) {
    return valor.toString(2);
}

// NF-e belongs to both sets, so it gets the texts, the observations and the partial-exemption
// texts.
bool tipoTextos(int tipoNota) {
    return tipoNota == TipoNota::M1 || tipoNota == TipoNota::NFe;
}

// The note types that get the partial-exemption texts.
bool tipoEletronico(int tipoNota) {
    return tipoNota == TipoNota::NFe || tipoNota == TipoNota::NFCe || tipoNota == TipoNota::SAT;
}

// The key of the header of the note's family; a missing header is refused rather than posting the
// texts under no note at all.
QString chaveDaNota(const TNotaLancada& nota, TChaveNotaFiscal& chave) {
    // Family 0 is purchase and 1 is sale; any other value is transfer. The key is left untouched
    // when the header is missing, so callers must check the returned message before using it.
    switch (nota.Familia) {
        case 0:
            if (nota.CapaCompra) chave = TChaveNotaFiscal::Compra(*nota.CapaCompra);
            return nota.CapaCompra ? QString()
                                   : QStringLiteral("Cabeçalho da nota de entrada não informado.");
        case 1:
            if (nota.CapaVenda) chave = TChaveNotaFiscal::Venda(*nota.CapaVenda);
            return nota.CapaVenda ? QString() : QStringLiteral("Cabeçalho da nota de venda não informado.");
        default:
            if (nota.CapaTransferencia) chave = TChaveNotaFiscal::Transferencia(*nota.CapaTransferencia);
            return nota.CapaTransferencia
                       ? QString()
                       : QStringLiteral("Cabeçalho da nota de transferência não informado.");
    }
}

// A number of the tree in plain decimal (number fields come zero-filled).
QString numeroArvore(const QString& valor) {
    // For example, "000123" becomes "123". A value that does not parse, including an empty one or
    // one too large for qlonglong, is returned unchanged.
    bool ok = false;
    const qlonglong n = valor.toLongLong(&ok);
    return ok ? QString::number(n) : valor;
}

// The billed notes of an agreement note in tree order: their numbers joined with ",", and their
// coupons grouped by ECF serial in the order the serials first appear ("serial: coo,coo; ...").
void referenciasConvenio(TClass_BinTree& arvore, QString& documentos, QString& cupons) {
    // For example, the rows (note 10, serial A, COO 5), (11, B, 7) and (12, A, 9) give documentos
    // "10,11,12" and cupons "A: 5,9; B: 7".
    QStringList numeros, ordemSeries;
    std::map<QString, QStringList> cooPorSerie;
    for (int i = 0; i < arvore.Count(); ++i) {
        const TRegistroTree_Items& item = arvore.Get_Item(i);
        numeros << numeroArvore(arvore.Get_ValorCampo_ByReg(QStringLiteral("Numero da Nota"), item));
        const QString serie = arvore.Get_ValorCampo_ByReg(QStringLiteral("Serie da ECF"), item);
        // The check must come before the operator[] below, because operator[] inserts the serial
        // and would hide its first appearance.
        if (!cooPorSerie.count(serie)) ordemSeries << serie;
        cooPorSerie[serie] << numeroArvore(arvore.Get_ValorCampo_ByReg(QStringLiteral("COO da Nota"), item));
    }
    QStringList grupos;
    for (const QString& serie : ordemSeries)
        grupos << serie + QStringLiteral(": ") + cooPorSerie[serie].join(QLatin1Char(','));
    documentos = numeros.join(QLatin1Char(',')).left(kLimiteReferencias);
    cupons = grupos.join(QStringLiteral("; ")).left(kLimiteReferencias);
}

// The Simples Nacional credit rate of the logged branch.
QString aliquotaCreditoSN(const TNotaLancada& nota) {
    // Reads the branch of the note's parameters. Any read failure gives an empty rate instead of
    // an error.
    TClass_Filial filial(kCanalFilial);
    QString status;
    filial.Consultar(QString::number(nota.Parametros.filial), status);
    if (!status.isEmpty()) return QString();
    TReg_SCFEMP registro;
    filial.Get_Registro(registro);
    return valorInfo(registro.Aliq_ICMS_Simples);
}

// The typed text of a definition: entries carry the code zero-filled in their first 6 characters,
// so the code is compared as a number. False when the user typed none for it.
bool textoDigitado(const std::vector<TReg_InfoComplNF>& digitadas, std::int32_t codigo, QString& texto) {
    // Returns the first matching entry, so duplicate codes keep the earliest text.
    for (const TReg_InfoComplNF& entrada : digitadas)
        if (entrada.Codigo == codigo) {
            texto = entrada.Texto;
            return true;
        }
    return false;
}

// An empty destination state counts as the branch's own state, and the comparison ignores case.
// Returns the status of Get_TipoCFOP_ByFinalidade.
QString tipoCFOPDaNota(const TNotaLancada& nota, std::uint8_t& tipo) {
    const QString ufFilial = ParametrosHost::Texto(ParametroHost::UFFilialLogada);
    const bool mesmoEstado =
        nota.UFDestino.isEmpty() || nota.UFDestino.compare(ufFilial, Qt::CaseInsensitive) == 0;
    QString status;
    RegrasNota::Get_TipoCFOP_ByFinalidade(nota.Operacao, mesmoEstado, tipo, status);
    return status;
}

// The text a definition gives the note (typed or stored, its variables replaced); false when the
// definition gives none.
bool textoDefinicao(TClass_InfoComplNF& info, const TReg_InfoComplNF& definicao,
                    const std::vector<TReg_InfoComplNF>& digitadas, const TTotaisInfoCompl& totais,
                    QString& final) {
    // A manual definition uses only the user's typed text and is dropped when none was typed;
    // other definitions use the stored text.
    QString texto = definicao.Texto;
    if (definicao.PreenchimentoManual && !textoDigitado(digitadas, definicao.Codigo, texto)) return false;
    // A text about the Simples Nacional credit means nothing on a note without that credit.
    if (TClass_InfoComplNF::isCampoUtilizado(Campo::VLRCREDITOICMSSN, texto) &&
        totais.CreditoICMSSN == Currency())
        return false;
    QString status;
    // The status of the replacement is not checked, so a definition that reaches this line always
    // counts as giving a text.
    info.Substitui_Campos(texto, final, status);
    return true;
}

QString lancarTextos(const TNotaLancada& nota, const TTotaisInfoCompl& totais, std::uint8_t tipoCFOP,
                     const TChaveNotaFiscal& chave) {
    TClass_InfoComplNF info(kCanalInfoCompl);
    const int filial = nota.Parametros.filial;
    QStringList codigos;
    QString status;
    // No codes means nothing is posted, and that counts as success.
    info.Get_InfoComplToLcto(filial, tipoCFOP, totais.CFOPs, QStringList(), codigos, status);
    if (!status.isEmpty())
        return QStringLiteral("Erro obtendo Informações Complementares a lançar: ") + status;
    if (codigos.isEmpty()) return QString();
    // Every field value is set before any definition is read, because Substitui_Campos in
    // textoDefinicao replaces variables from them. The third argument is true only for index 0.
    for (int i = 0; i < TClass_InfoComplNF::kQtdeCampos; ++i)
        info.Set_ValorCampo(i, Carregar_NotaOrigem_Info(nota, totais, i), i == 0);
    const std::vector<TReg_InfoComplNF> digitadas = Entradas_InfoComplDigitadas(nota.InfoComplDigitadas);
    for (const QString& codigoTexto : codigos) {
        // A code that does not parse is looked up as 0.
        const std::int32_t codigo = LeituraCampos::InteiroOuPadrao(codigoTexto, 0);
        info.Consultar_InfoComplNF(codigo, filial, status);
        if (!status.isEmpty())
            return QStringLiteral("Erro obtendo Informações Complementares a lançar: ") + status;
        TReg_InfoComplNF definicao;
        info.Get_RegInfoComplNF(definicao);
        QString texto;
        // A definition that gives no text is skipped without stopping the loop.
        if (!textoDefinicao(info, definicao, digitadas, totais, texto)) continue;
        info.Lancar_InfoComplNF(chave, codigo, texto, status);
        if (!status.isEmpty()) return QStringLiteral("Erro lançando Informação Complementar: ") + status;
    }
    return QString();
}

QString lancarObservacoes(const TNotaLancada& nota, std::uint8_t tipoCFOP, const TChaveNotaFiscal& chave) {
    TClass_ObsFiscaisNF observacoes(kCanalInfoCompl);
    QStringList entradas;
    QString status;
    // lancarNota has already refused a note without items, so this dereference happens only after
    // that check.
    const TListaItens& itens = *nota.Itens;
    for (int i = 0; i < itens.Qtde(); ++i) {
        // An item without tax data or without a CFOP is queried with CFOP 0. The item number
        // passed is 1-based.
        const auto& cfop = itens.Item(i).NotaImposto ? itens.Item(i).NotaImposto->CFOP : nullptr;
        observacoes.Get_ObsFiscaisToLcto(tipoCFOP, nota.Parametros.filial, cfop ? cfop->lct_cfop_lcto : 0,
                                         i + 1, entradas, status);
        if (!status.isEmpty()) return QStringLiteral("Erro obtendo Observações Fiscais a lançar: ") + status;
    }
    for (const QString& entrada : entradas) {
        // The observation code comes from the first 6 characters of each entry, and the sequences
        // follow as a comma-separated list.
        const TKey_ObsFisNF chaveObs{chave.FG, LeituraCampos::InteiroOuPadrao(entrada.left(6).trimmed(), 0)};
        observacoes.Consultar_ObsFisNF(chaveObs, status);
        if (!status.isEmpty()) return QStringLiteral("Erro obtendo Observações Fiscais a lançar: ") + status;
        TReg_ObsFisNF obs;
        observacoes.Get_RegObsFisNF(obs);
        for (const QString& seq : entrada.mid(6).split(QLatin1Char(','))) {
            const int sequencia = LeituraCampos::InteiroOuPadrao(seq, -1);
            // A piece that is negative, including the -1 given to unreadable pieces, is skipped.
            if (sequencia < 0) continue;
            observacoes.Lancar_ObsFiscal(chave, obs, sequencia, status);
            if (!status.isEmpty()) return QStringLiteral("Erro lançando Observação Fiscal: ") + status;
        }
    }
    return QString();
}

// The CFOP type is resolved before the note-type filter, so its failure is reported even for notes
// that would post nothing.
QString lancarNota(const TNotaLancada& nota) {
    std::uint8_t tipoCFOP = 0;
    const QString statusTipo = tipoCFOPDaNota(nota, tipoCFOP);
    if (!statusTipo.isEmpty()) return QStringLiteral("Erro obtendo operação de lançamento: ") + statusTipo;
    if (!tipoTextos(nota.TipoNota) && !tipoEletronico(nota.TipoNota)) return QString();
    TChaveNotaFiscal chave;
    QString status = chaveDaNota(nota, chave);
    if (!status.isEmpty()) return status;
    // The items are checked only after the header key, so a missing header is reported first.
    if (!nota.Itens) return QStringLiteral("Itens da nota não informados.");
    const TTotaisInfoCompl totais = Totais_InfoCompl(nota);
    if (tipoTextos(nota.TipoNota)) {
        status = lancarTextos(nota, totais, tipoCFOP, chave);
        if (!status.isEmpty()) return status;
    }
    if (tipoEletronico(nota.TipoNota)) {
        status = SetIsencaoParcialDecreto(nota, totais);
        if (!status.isEmpty()) return status;
    }
    // Observations are posted last, after the texts and partial-exemption texts have succeeded.
    if (tipoTextos(nota.TipoNota)) return lancarObservacoes(nota, tipoCFOP, chave);
    return QString();
}

}  // namespace

// A note without items gives default totals. For each item with tax data, the exemption amounts
// replace the ICMS ones when positive, and base and value are chosen independently. For example,
// exemption base 100 with exemption ICMS 0, and ICMS base 80 with ICMS 12, adds base 100 and value
// 12. CFOPs get one entry per item with tax data, duplicates kept.
TTotaisInfoCompl Totais_InfoCompl(const TNotaLancada& nota) {
    TTotaisInfoCompl t;
    if (!nota.Itens) return t;
    for (int i = 0; i < nota.Itens->Qtde(); ++i) {
        const TProdutos_Dig& item = nota.Itens->Item(i);
        if (item.Tributacao && item.Tributacao->TipoTributacao == kTributacaoIsencaoParcial)
            t.IsencaoParcial = true;
        if (!item.NotaImposto) continue;
        const TNI_NotaImposto_Item& ni = *item.NotaImposto;
        t.CFOPs << QString::number(ni.CFOP ? ni.CFOP->lct_cfop_lcto : 0);
        const TNI_LctoICMSIsencao* isencao = ni.ICMSIsencao.get();
        const bool baseIsenta = isencao && isencao->lct_valor_bc > Currency();
        const bool valorIsento = isencao && isencao->lct_valor_icms > Currency();
        if (baseIsenta)
            t.BaseICMS += isencao->lct_valor_bc;
        else if (ni.ICMS)
            t.BaseICMS += ni.ICMS->lct_valor_bc;
        if (valorIsento)
            t.ValorICMS += isencao->lct_valor_icms;
        else if (ni.ICMS)
            t.ValorICMS += ni.ICMS->lct_valor_icms;
        if (ni.ICMSST) {
            t.BaseST += ni.ICMSST->lct_base_icms_st;
            t.ValorST += ni.ICMSST->lct_valor_icms_st;
        }
        if (ni.CreditoICMSSN) t.CreditoICMSSN += ni.CreditoICMSSN->lct_vlr_cred_simples;
    }
    return t;
}

// The reference fields are filled only for SaidasNaoEspecificadas and RetornoCliente; the
// agreement fields only for NotaConvenio. The Simples Nacional fields are filled only when the
// credit is non-zero. IPI is always written as a default Currency. Unknown indices give an empty
// string.
QString Carregar_NotaOrigem_Info(const TNotaLancada& nota, const TTotaisInfoCompl& totais, int indice) {
    const bool convenio = nota.Operacao == Op::NotaConvenio;
    const bool referencia =
        nota.Operacao == Op::SaidasNaoEspecificadas || nota.Operacao == Op::RetornoCliente;
    const bool credito = totais.CreditoICMSSN != Currency();
    switch (indice) {
        case Campo::BASEICMS:
            return valorInfo(totais.BaseICMS);
        case Campo::VALORICMS:
            return valorInfo(totais.ValorICMS);
        case Campo::BASEST:
            return valorInfo(totais.BaseST);
        case Campo::VALORST:
            return valorInfo(totais.ValorST);
        case Campo::VALORIPI:
            return valorInfo(Currency());
        case Campo::SERIEREF:
            return referencia ? nota.SerieRef : QString();
        case Campo::DTEMISSAOREF:
            return referencia ? nota.DataEmissaoRef : QString();
        case Campo::NFCONV_EMISSAO_INI:
            return convenio ? nota.EmissaoInicialConvenio.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        case Campo::NFCONV_EMISSAO_FIM:
            return convenio ? nota.EmissaoFinalConvenio.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        case Campo::PERC_CREDITOICMSSN:
            return credito ? aliquotaCreditoSN(nota) : QString();
        case Campo::VLRCREDITOICMSSN:
            return credito ? valorInfo(totais.CreditoICMSSN) : QString();
        case Campo::DOCREF:
        case Campo::CUPOMFISCAL_REF: {
            // A note with referenced documents uses the typed references. An agreement note builds
            // them from its billed notes.
            if (referencia) return indice == Campo::DOCREF ? nota.DocRef : nota.CupomFiscalRef;
            if (!convenio || !nota.NotasConvenio) return QString();
            QString documentos, cupons;
            referenciasConvenio(*nota.NotasConvenio, documentos, cupons);
            return indice == Campo::DOCREF ? documentos : cupons;
        }
        default:
            break;
    }
    // The nine indices starting at NFCONV_PGTOPARCIAL map in order to ValoresConvenio[0] to [8].
    if (convenio && indice >= Campo::NFCONV_PGTOPARCIAL && indice < Campo::NFCONV_PGTOPARCIAL + 9)
        return valorInfo(nota.ValoresConvenio.at(static_cast<size_t>(indice - Campo::NFCONV_PGTOPARCIAL)));
    return QString();
}

QString SetIsencaoParcialDecreto(const TNotaLancada& nota, const TTotaisInfoCompl& totais) {
    // Does nothing unless an item was marked partial exemption by Totais_InfoCompl.
    if (!totais.IsencaoParcial) return QString();
    QString status = QStringLiteral("--ERRO DEFAULT - SetIsencaoParcialDecreto");
    try {
        TChaveNotaFiscal chave;
        status = chaveDaNota(nota, chave);
        if (!status.isEmpty()) return status;
        TClass_InfoComplNF info(kCanalInfoCompl);
        TReg_Filtro_InfoComplNF filtro;
        TClass_InfoComplNF::Limpa_FiltroInfoComplNF(filtro);
        filtro.Filial = nota.Parametros.filial;
        // Lists the branch's definitions with TipoPreenchimento 1 for the logged branch's state,
        // upper-cased.
        filtro.TipoPreenchimento = 1;
        filtro.Estados = ParametrosHost::Texto(ParametroHost::UFFilialLogada).toUpper();
        info.CarregaLst_InfoComplNF(filtro, status);
        const QString erroLeitura =
            QStringLiteral("Erro obtendo informação complementar de Isenção Parcial de ICMS: ");
        // An end-of-file status means an empty list, not an error.
        if (!status.isEmpty() && status != Status::kEof) return erroLeitura + status;
        const QString marcador =
            QStringLiteral("@@") + TClass_InfoComplNF::NomesCampos().at(Campo::ISENCAOPARCIAL_DECRETO_UF);
        for (int i = 0; i < info.Count_InfoComplNF(); ++i) {
            TReg_InfoComplNF definicao;
            info.GetLst_InfoComplNF(i, definicao, status);
            if (!status.isEmpty()) return erroLeitura + status;
            if (!TClass_InfoComplNF::isCampoUtilizado(Campo::ISENCAOPARCIAL_DECRETO_UF, definicao.Texto) ||
                definicao.TipoInfo != 0)
                continue;
            // The marker is replaced by a space, case-insensitively, and the result is trimmed. A
            // text that held only the marker becomes empty and is skipped.
            const QString texto = QString(definicao.Texto)
                                      .replace(marcador, QStringLiteral(" "), Qt::CaseInsensitive)
                                      .trimmed();
            if (texto.isEmpty()) continue;
            info.Lancar_InfoComplNF(chave, definicao.Codigo, texto, status);
            if (!status.isEmpty())
                return QStringLiteral("Erro lançando Informação Complementar de Isenção Parcial de ICMS: ") +
                       status;
        }
        return QString();
    } catch (const std::exception& e) {
        return QStringLiteral("Exception lançando Informação Complementar de Isenção Parcial de ICMS: ") +
               QString::fromUtf8(e.what());
    }
}

// Any std::exception from the posting is shown on kTelaInfoCompl and reported with a fixed
// message. Anything posted before the exception stays posted.
QString Lancar_InfoComplementares_ObsFiscais(const TNotaLancada& nota) {
    try {
        return lancarNota(nota);
    } catch (const std::exception& e) {
        Mostra_Erro(kTelaInfoCompl, QString::fromUtf8(e.what()),
                    QStringLiteral("Lancar_InfoComplementares_ObsFiscais"), e);
        return QStringLiteral("Processo completamente abortado");
    }
}
