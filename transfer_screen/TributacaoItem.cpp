/*
 * Computes the ICMS, ST, FCP and PIS/COFINS of the lines of an outgoing note from the note context
 * held in Contexto, and writes their tax records. Criar_TributacaoLancamento must run first, since
 * it builds the rule set every look-up uses. LoadNaturezaOperacao fills the CFOP list and
 * codigosCFOP_, which Process_CFOP_Item uses to propose an item's CFOP. Admitir_TributacaoItem
 * checks a new line and computes it without PIS/COFINS. CalcularICMS computes every line with
 * PIS/COFINS and sums them into totais_. Gravar_NotaImpostoItem writes an item's entries under a
 * line key, and expected failures come back as status text.
 */
#include "transfer_screen/TributacaoItem.h"

#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "framework/UtilTributacao.h"
#include "framework/ValorExato.h"
#include "framework/uClass_Base.h"
#include "masterdata/RegistrosNota.h"
#include "masterdata/uClass_CFOP.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "tax/NotaImpostoCTRL.h"
#include "tax/TributacaoLancamento.h"
#include "transfer_screen/RegrasEntrega.h"

namespace {

// Screen name handed to Mostra_Erro as the source of the errors shown here.
const QString kTela = QStringLiteral("TFMRQ415");
// Returned by Recusa_Tributacao after it has already shown its own message, so the caller's status
// only has to stop the process.
const QString kAbortado = QStringLiteral("Processo completamente abortado");
// What an item's computation answers when its product is gone from the catalogue.
const QString kErroCalculoItem = QStringLiteral("Erro - Calulando ICMS Item (MRQ415)");
// Matched by contains inside a failure message, so this text may sit within a longer one and still
// be recognised by statusAbortado.
const QString kNenhumCFOP = QStringLiteral("Nenhum CFOP Informado.");
const QString kNenhumaIE = QStringLiteral("Nenhuma Inscriçao Estadual Informada.");
// When a failure message contains this text, Consultar_Tributacao, Process_CFOP_Item and
// Aplicar_RegraCFOP return it whole as the status, so the user sees the configuration path instead
// of an error dialog.
const QString kInterestadual = QStringLiteral(
    "Para efetuar operação interestadual de produto tributado, deve ser informado a configuração de "
    "alíquotas "
    "interestadual em “Parâmetros > Configuração Tributária > ICMS/ISS > Tributação alternativa”,informando "
    "a "
    "Filial, CFOP, UF Destino e demais parâmetros.");
// When a failure of the CFOP rule contains this text, Aplicar_RegraCFOP returns it after the
// item's CFOP number and a carriage return.
const QString kRetornoCFOP = QStringLiteral(
    "Não foi informado o CFOP para Retorno de Cliente (devolução de venda) correspondente ao CFOP. Configure "
    "em "
    "\"Parâmetros > Configuração Tributária > Guia CFOP\" para continuar a emissão.");

// UFs are compared without case, so "rs" and "RS" count as one state; an equal pair makes the
// operation intrastate for the CFOP kind and the operation name.
bool mesmoEstado(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The two aborted-process answers that the look-ups and the CFOP rules share; "" for any other.
QString statusAbortado(const QString& mensagem) {
    if (mensagem.contains(kNenhumCFOP)) return QStringLiteral("Processo abortado. ") + kNenhumCFOP;
    if (mensagem.contains(kNenhumaIE)) return QStringLiteral("Processo abortado. ") + kNenhumaIE;
    return QString();
}

// A host Exception gives its Message(), and any other std::exception gives what() read as UTF-8,
// so the text matchers see the message either way.
QString mensagemDe(const std::exception& e) {
    if (const auto* x = dynamic_cast<const Exception*>(&e)) return x->Message();
    return QString::fromUtf8(e.what());
}

// The status when the product has no taxation even after CriaCadastroTributacao was tried; it
// names the product code.
QString semTributacao(const QString& codigo) {
    return QStringLiteral(
               "Informar a tributação para o item em Parâmetros > Configuração Tributária Item, para "
               "permitir a "
               "inserção do produto %1 na nota.")
        .arg(codigo);
}

// Name for the missing-CFOP-configuration message. Transferencia with estadual false gives
// "Transferência InterEstadual". Homologation operations give their fixed name without the state
// suffix. Any other operation gives "", and the caller then falls back to the default error.
QString nomeOperacao(int operacao, bool estadual) {
    QString nome;
    switch (operacao) {
        case OperacoesNota::Transferencia:
        case OperacoesNota::TransferenciaImobilizado:
            nome = QStringLiteral("Transferência ");
            break;
        case OperacoesNota::SaidasNaoEspecificadas:
            nome = QStringLiteral("Outras Saídas Não Especificadas ");
            break;
        case OperacoesNota::SaidasPerdas:
            nome = QStringLiteral("Perdas/Vencimentos ");
            break;
        case OperacoesNota::SaidasFidelidade:
            nome = QStringLiteral("Saída Fidelidade/Bonificação ");
            break;
        case OperacoesNota::NotaConvenio:
            nome = QStringLiteral("Nota Convênio ");
            break;
        case OperacoesNota::RetornoCliente:
            nome = QStringLiteral("Retorno Cliente ");
            break;
        case OperacoesNota::HomologacaoNFe:
            return QStringLiteral("Homologação NF-e");
        case OperacoesNota::HomologacaoNFCe:
            return QStringLiteral("Homologação NFC-e");
        case OperacoesNota::HomologacaoSAT:
            return QStringLiteral("Homologação S@T");
        default:
            return QString();
    }
    return nome + (estadual ? QStringLiteral("Estadual") : QStringLiteral("InterEstadual"));
}

// The recipient's IE as a number for the taxation query; text that is empty or not a whole number
// after trimming gives 0.
std::int64_t inscricaoNumerica(const QString& texto) {
    bool ok = false;
    const std::int64_t n = texto.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

bool entreOperacoes(int operacao, std::initializer_list<int> lista) {
    for (int o : lista)
        if (o == operacao) return true;
    return false;
}

// Creates the item's tax record and its CFOP entry on first use and returns the entry.
// Calcular_Impostos, Get_ExcluirICMSBasePISCOFINS_Item and Recusa_Tributacao dereference
// item.NotaImposto or its CFOP, so their callers reach this first.
TNI_LctoCFOP& entradaCFOP(TProdutos_Dig& item) {
    if (!item.NotaImposto) item.NotaImposto = std::make_unique<TNI_NotaImposto_Item>(true);
    if (!item.NotaImposto->CFOP) item.NotaImposto->CFOP = std::make_shared<TNI_LctoCFOP>();
    return *item.NotaImposto->CFOP;
}

// Strictly above zero, so a negative amount counts like zero when deciding which tax entries are
// written.
bool positivo(Currency c) {
    return c > Currency();
}

}  // namespace

// Empties the list, leaves nothing selected (-1) and notifies Mudou.
void TListaCFOP::Limpar() {
    itens_.clear();
    selecionado_ = -1;
    avisar();
}

// The first text added becomes the selection; later additions keep whichever line is already
// selected.
void TListaCFOP::Adicionar(const QString& texto) {
    itens_ << texto;
    if (selecionado_ < 0) selecionado_ = 0;
    avisar();
}

// The index is stored as given, with no range check; Get_CFOPItem_Selecionado reads an
// out-of-range index as no CFOP.
void TListaCFOP::Selecionar(int indice) {
    selecionado_ = indice;
    avisar();
}

// Fires AoMudar apart from Mudou, so a caller decides when the change handler runs.
// LoadNaturezaOperacao fires it once, after the whole list is in.
void TListaCFOP::RodarOnChange() {
    if (AoMudar) AoMudar();
}

void TListaCFOP::Definir_Visibilidade(bool oculta, bool habilitada) {
    oculta_ = oculta;
    habilitada_ = habilitada;
}

void TListaCFOP::avisar() const {
    if (Mudou) Mudou();
}

// Owns its context; Contexto refers to that owned object.
TTributacaoItem::TTributacaoItem()
    : contextoProprio_(std::make_unique<TContextoTributacaoItem>()),
      Contexto(*contextoProprio_),
      cfop_(std::make_unique<TClass_CFOP>(2)) {}

// Works on the caller's context; only a reference is kept, so that context must outlive this
// object.
TTributacaoItem::TTributacaoItem(TContextoTributacaoItem& contexto)
    : Contexto(contexto), cfop_(std::make_unique<TClass_CFOP>(2)) {}

TTributacaoItem::~TTributacaoItem() = default;

void TTributacaoItem::Criar_TributacaoLancamento(int operacao, bool retornoAvulso, int filial,
                                                 const QDate& data) {
    // Cleared first so that a skipped operation leaves no rule set from an earlier call. An
    // enquadramento_ of -1 means unknown, so the Simples refusal in Recusa_Tributacao does not
    // fire.
    tributacao_.reset();
    enquadramento_ = -1;
    // Operations 7 and 10 hand over to sibling modules; 8 has no rule set of its own.
    if (entreOperacoes(operacao, {OperacoesNota::SaidaUsoConsumo, OperacoesNota::SaidasPerdasVcto,
                                  OperacoesNota::BaixaImobilizado}))
        return;
    TParametroTributacaoLancamento p;
    p.Tabela = 1;
    p.Filial = filial;
    p.TipoFinalidade = 1;
    // A loose customer return is looked up as finalidade 13, the same value OperacaoTributaria
    // sends for UltimoRetornoSemVenda.
    p.FinalidadeTransferencia = static_cast<std::uint8_t>(retornoAvulso ? 13 : operacao);
    tributacao_ = std::make_unique<TTributacaoLancamento>(p);
    // Reads the branch's ICMS-exclusion setting for the date; Get_ExcluirICMSBasePISCOFINS_Item
    // later asks the rule set to apply it to each line.
    tributacao_->Set_ExcluirICMSBasePISCOFINS(filial, data);
    TClass_Filial filiais(1);
    // The branch's enquadramento, read by its code as text; Recusa_Tributacao refuses a
    // 'Tributado' taxation when this is 0.
    enquadramento_ = filiais.Get_Enquadramento(QString::number(filial));
}

// ---- CFOP box -------------------------------------------------------------------------------

QString TTributacaoItem::LoadNaturezaOperacao(TCaixaCFOP& box, const QString& ufDestino) {
    // Starts as the default error, so after a caught exception has been shown by Mostra_Erro the
    // answer still reads as a failure.
    QString status = Status::kErroDefault;
    try {
        codigosCFOP_.clear();
        box.Limpar();
        // With no destination UF the box stays empty and the answer is "". Nothing can be chosen
        // until a UF is known, and this is not reported as an error.
        if (ufDestino.isEmpty()) return QString();
        const int op = Contexto.Operacao;
        const bool estadual = mesmoEstado(ufDestino, Contexto.UFFilial);
        std::uint8_t tipo = 0;
        // The CFOP kind follows from the operation and whether it is intrastate; a non-empty
        // status ends the load with the box already emptied.
        RegrasNota::Get_TipoCFOP_ByFinalidade(op, estadual, tipo, status);
        if (!status.isEmpty()) return status;
        cfop_->Carrega_ListaCFOP(TiposCFOP({tipo}), true, TTiposCFOP{}, true, true, status);
        // No CFOP of that kind is configured, so the message names the operation, such as
        // "Transferência Estadual", and the place to add it.
        if (status == Status::kEof) {
            const QString nome = nomeOperacao(op, estadual);
            if (nome.isEmpty()) return Status::kErroDefault;
            return QStringLiteral("Não foi possível localizar a configuração da CFOP relacionada a \"") +
                   nome +
                   QStringLiteral("\". Para resolver este problema, acesse Parâmetros -> Manutenção CFOP");
        }
        if (!status.isEmpty()) return status;
        // Reset on each load. Set when an asset CFOP is listed for an asset transfer, or for
        // unspecified outputs while the note holds an asset item.
        cfopImobilizado_ = false;
        for (int i = 0; i < cfop_->Get_QtdeLista(); ++i) {
            TReg_SCFCFO r;
            cfop_->Get_Lista(i, r, status);
            if (!status.isEmpty()) return status;
            // Inactive CFOPs are skipped. Transferencia lists only non-asset CFOPs, and
            // TransferenciaImobilizado lists only asset ones.
            if (r.Inativo) continue;
            if ((op == OperacoesNota::Transferencia && r.Imobilizado) ||
                (op == OperacoesNota::TransferenciaImobilizado && !r.Imobilizado))
                continue;
            if (r.Imobilizado &&
                (op == OperacoesNota::TransferenciaImobilizado ||
                 (op == OperacoesNota::SaidasNaoEspecificadas && Contexto.HasItemImobilizado)))
                cfopImobilizado_ = true;
            // The box text is the CFOP with its ST CFOP after a slash, so 1234 with ST 5678 shows
            // "1234/5678". codigosCFOP_ keeps just "1234", one entry per box line in the same
            // order.
            box.Adicionar(QString::number(r.CFOP) +
                          (r.CFOP_ST != 0 ? QStringLiteral("/") + QString::number(r.CFOP_ST) : QString()));
            codigosCFOP_ << QString::number(r.CFOP);
        }
        // The first line is selected and the change handler fired once, only after every line is
        // in.
        if (box.Qtde() > 0) {
            box.Selecionar(0);
            box.RodarOnChange();
        }
        // Cleared only at the end; any earlier return hands back the failing step's status.
        status.clear();
    } catch (const std::exception& e) {
        Mostra_Erro(kTela, mensagemDe(e), QStringLiteral("LoadNaturezaOperacao"), e);
    }
    return status;
}

void TTributacaoItem::Selecionar_CFOPItem(TCaixaCFOP& box, const QString& cfop) const {
    // An unavailable or empty box is left alone. Otherwise the first line is chosen before the
    // search, so a CFOP that matches no line leaves the first line selected.
    if (!box.Disponivel() || box.Qtde() == 0) return;
    box.Selecionar(0);
    if (cfop.isEmpty() || cfop == QLatin1String("0")) return;
    for (int i = 0; i < box.Qtde(); ++i) {
        const QString texto = box.Texto(i);
        // The first four characters hold the main CFOP and the text from the sixth holds the ST
        // one, so "1234/5678" matches both "1234" and "5678".
        if (texto.left(4) == cfop || texto.mid(5) == cfop) {
            box.Selecionar(i);
            return;
        }
    }
}

bool TTributacaoItem::Recarregar_Naturezas(const TCaixaCFOP& box, const QString& ufAnterior,
                                           const QString& ufNova, int operacao, bool devolucoesSempre) {
    // Homologation with devolucoesSempre always reloads. Otherwise only a visible box is reloaded,
    // and only when it is empty or the destination UF changed.
    if (devolucoesSempre && OperacoesNota::isHomologacao(operacao)) return true;
    return !box.Oculta() && (box.Qtde() == 0 || ufNova != ufAnterior);
}

// Reads the main CFOP from the first four characters of the selected text, so "1234/5678" gives
// 1234. No selection or a non-numeric text gives 0, which Validate_CFOP refuses.
int TTributacaoItem::Get_CFOPItem_Selecionado(const TCaixaCFOP& box) {
    const int i = box.Selecionado();
    if (i < 0 || i >= box.Qtde()) return 0;
    bool ok = false;
    const int cfop = box.Texto(i).left(4).toInt(&ok);
    return ok ? cfop : 0;
}

// ---- Taxation look-up -----------------------------------------------------------------------

int TTributacaoItem::OperacaoTributaria() const {
    // 13 for the last return without a sale, matching the value Criar_TributacaoLancamento uses
    // for a loose return.
    return Contexto.UltimoRetornoSemVenda ? 13 : Contexto.Operacao;
}

P_GetTributacaoLancamento_InicioDaVenda TTributacaoItem::Parametros_Consulta(
    const TProdutos_Dig& item) const {
    P_GetTributacaoLancamento_InicioDaVenda r;
    // A product code that is not a whole number after trimming gives 0.
    r.Codigo_Produto = item.Produto.Codigo.trimmed().toInt();
    r.GrupoPrincipal = item.InfoProduto.GrupoPrincipal;
    r.UFDestino = Contexto.UFDestino;
    r.TipoContribuinte = Contexto.TipoContribuinte;
    r.PresencaComprador = 0;
    r.Tipo_Finalidade_Programa_MRQ415 = OperacaoTributaria();
    r.Tipo_NotaLancar = Contexto.TipoNota;
    r.InscricaoEstadual = inscricaoNumerica(Contexto.InscricaoDestinatario);
    return r;
}

std::unique_ptr<TTributacao> TTributacaoItem::Consultar_Tributacao(P_GetTributacaoLancamento_InicioDaVenda& r,
                                                                   const TProdutos_Dig& item, QString& status,
                                                                   const QString& prefixo) {
    try {
        if (!tributacao_)
            throw Exception(QStringLiteral("Tributação do lançamento não criada para a operação."));
        std::unique_ptr<TTributacao> t = tributacao_->GetTributacaoLancamento_InicioDaVenda(r);
        // A product without taxation gets one retry: the CriaCadastroTributacao callback, when
        // set, is asked to create the record, and the look-up is repeated once.
        if (!t) {
            if (CriaCadastroTributacao) CriaCadastroTributacao(item.Produto.Codigo.trimmed(), true);
            t = tributacao_->GetTributacaoLancamento_InicioDaVenda(r);
        }
        // Still none: the status asks the user to configure the item, and the answer is null.
        if (!t) status = semTributacao(item.Produto.Codigo.trimmed());
        return t;
    } catch (const std::exception& e) {
        const QString m = mensagemDe(e);
        // A missing CFOP, a missing IE or the interstate configuration message becomes the status
        // with a null answer. Any other failure, including a missing rule set, goes to Reergue
        // with the caller's prefix.
        status = statusAbortado(m);
        if (status.isEmpty() && m.contains(kInterestadual)) status = kInterestadual;
        if (status.isEmpty()) Reergue(FormaErro::Prefixo, prefixo, e);
        return nullptr;
    }
}

QString TTributacaoItem::Process_CFOP_Item(TCaixaCFOP& box, TProdutos_Dig& item, bool selecionar) {
    QString status = Status::kErroDefault;
    try {
        std::uint8_t tipo = 0;
        QString st;
        RegrasNota::Get_TipoCFOP_ByFinalidade(Contexto.Operacao,
                                              mesmoEstado(Contexto.UFDestino, Contexto.UFFilial), tipo, st);
        // A return of a sale takes each item's CFOP from its sale item: nothing to propose.
        if (!st.isEmpty() || Get_CFOPItem_Selecionado(box) <= 0 || !box.Disponivel() || CFOP_DaVenda())
            return QString();
        // The first line is selected before asking for a suggestion, so a suggested CFOP that is
        // not in the box leaves the first line chosen.
        box.Selecionar(0);
        TNI_LctoCFOP sugerido;
        P_GetTributacaoLancamento_InicioDaVenda r = Parametros_Consulta(item);
        // Losses are looked up as contributor type 0 instead of the context's type.
        if (Contexto.Operacao == OperacoesNota::SaidasPerdas) r.TipoContribuinte = 0;
        QString falta;
        // The taxation is kept on the item, where SetCFOPSugeridoOperacoes reads it together with
        // codigosCFOP_ to choose among the box's CFOPs.
        item.Tributacao = Consultar_Tributacao(r, item, falta, QStringLiteral("Process_CFOP_Item"));
        if (!falta.isEmpty()) return falta;
        QString mensagem;
        tributacao_->SetCFOPSugeridoOperacoes(
            sugerido, static_cast<std::uint8_t>(Contexto.Operacao), mensagem, item.InfoProduto.GrupoPrincipal,
            mesmoEstado(Contexto.UFDestino, Contexto.UFFilial), item.Tributacao.get(), codigosCFOP_);
        if (!mensagem.isEmpty()) return mensagem;
        // A positive suggestion is either selected in the box or, with selecionar false, written
        // straight into the item's CFOP entry. A suggestion of 0 changes nothing.
        if (sugerido.lct_cfop_lcto > 0) {
            if (selecionar)
                Selecionar_CFOPItem(box, QString::number(sugerido.lct_cfop_lcto));
            else
                entradaCFOP(item).lct_cfop_lcto = sugerido.lct_cfop_lcto;
        }
        status.clear();
    } catch (const std::exception& e) {
        const QString m = mensagemDe(e);
        // The interstate configuration text is returned as the status. Any other failure is shown,
        // and the default error status stands.
        if (m.contains(kInterestadual)) return kInterestadual;
        Mostra_Erro(kTela, m, QStringLiteral("Process_CFOP_Item"), e);
    }
    return status;
}

// ---- Taxes of one item ----------------------------------------------------------------------

TNI_ChaveItem TTributacaoItem::Chave_ItemOrigem(const TProdutos_Dig& item) const {
    // The key of the returned sale's item: its branch, the sale type as a note-type number, note,
    // series and the item's sequence in the sale. Base operation and participant are 0.
    TNI_ChaveItem k;
    k.lct_fg = Contexto.FilialVendaOrigem;
    k.lct_base_oper = 0;
    k.lct_tipo = static_cast<std::int16_t>(
        TTiposNotaVenda::Get_NumTipo(static_cast<TOperacaoVenda>(Contexto.TipoVendaOrigem)));
    k.lct_nota = Contexto.NotaVendaOrigem;
    k.lct_serie = Contexto.SerieVendaOrigem;
    k.lct_seq = item.InfoProduto.SeqItemOrigem;
    k.lct_codigo_participante = 0;
    return k;
}

bool TTributacaoItem::CFOP_DaVenda() const {
    // A return tied to a sale and not flagged as without sale, or the return print mode. In these
    // cases each line's CFOP comes from the sale, not from the box.
    return (Contexto.RetornoPorVenda && !Contexto.RetornoSemVenda) || Contexto.ModoPrintRetornoCliente;
}

// A customer return's taxation is looked up from the returned sale's item, kept in `origem`.
void TTributacaoItem::Origem_Retorno(const TProdutos_Dig& item, P_GetTributacaoLancamento_InicioDaVenda& r,
                                     std::optional<TNI_ChaveItem>& origem) const {
    if (Contexto.Operacao != OperacoesNota::RetornoCliente) return;
    origem = Chave_ItemOrigem(item);
    // r.ChaveNota points into origem, so origem must stay alive while r is used; Calcular_Item
    // keeps both in one scope.
    r.ChaveNota = &*origem;
    r.RetornoModelo1 = Contexto.TipoNota == RegrasNota::M1;
}

// Step of the CFOP rules of the note; "" or the status that ends the computation.
QString TTributacaoItem::Aplicar_RegraCFOP(TProdutos_Dig& item, std::uint8_t tipoCFOP) {
    // The rule may change the item's CFOP entry in place, and Calcular_Impostos and SetPisCofins
    // then read the changed entry.
    TNI_LctoCFOP& cfop = entradaCFOP(item);
    try {
        P_AlteraCFOP p;
        p.TipoOperacao = tipoCFOP;
        p.Tributacao = item.Tributacao.get();
        p.UFDestino = Contexto.UFDestino;
        p.TipoNota = TTiposNotaVenda::Get_NumTipo(static_cast<TOperacaoVenda>(Contexto.TipoVendaOrigem));
        p.TipoContribuinte = Contexto.TipoContribuinte;
        p.TipoProcesso = 0;
        p.ModoRetornoMRQ600 = Contexto.ModoRetornoMRQ600;
        tributacao_->SetCFOP_ConformeRegraNota(p, cfop);
    } catch (const std::exception& e) {
        const QString m = mensagemDe(e);
        // The message carries the CFOP the entry holds when the rule fails, such as " CFOP não
        // encontra: 1234", followed by the configuration path.
        if (m.contains(kRetornoCFOP))
            return QStringLiteral(" CFOP não encontra: ") + QString::number(cfop.lct_cfop_lcto) + u'\r' +
                   kRetornoCFOP;
        const QString abortado = statusAbortado(m);
        if (!abortado.isEmpty()) return abortado;
        if (m.contains(kInterestadual)) return kInterestadual;
        Reergue(FormaErro::Prefixo, QStringLiteral("CalcularICMS_Item "), e);
    }
    return QString();
}

// The calculation step; "" or the status of a missing benefit code.
QString TTributacaoItem::Calcular_Impostos(TProdutos_Dig& item, const TNI_ChaveItem* origem) {
    P_CalculoImposto p;
    p.InfoProduto = item.InfoProduto;
    p.Tributacao = item.Tributacao.get();
    // Freight is read from the item's Extras entry when one exists; an item without Extras is
    // computed with no freight.
    if (item.NotaImposto->Extras) p.ValorFrete = item.NotaImposto->Extras->lct_vlr_frete;
    p.UFDestino = Contexto.UFDestino;
    p.PresencaComprador = 0;
    p.TipoContribuinte = Contexto.TipoContribuinte;
    p.Tabela = 2;
    p.Tipo_Finalidade_Programa_MRQ415 = OperacaoTributaria();
    p.IcmsRetAnt = Contexto.IcmsRetidoAntecipado;
    // The effective-ICMS flag is passed only for unspecified outputs, loyalty outputs and customer
    // returns, and only when the context asks for it.
    p.IcmsEfetivo =
        entreOperacoes(Contexto.Operacao, {OperacoesNota::SaidasNaoEspecificadas,
                                           OperacoesNota::SaidasFidelidade, OperacoesNota::RetornoCliente}) &&
        Contexto.IcmsEfetivo;
    if (Contexto.Operacao == OperacoesNota::RetornoCliente) {
        p.ChaveNotaItemOriginalDev = origem;
        p.FreteTributado = Contexto.TributaFrete;
    }
    // The FCP and partial-exemption flags are set only on an intrastate NF-e and left at their
    // defaults otherwise.
    if (NotaNFe() && mesmoEstado(Contexto.UFDestino, Contexto.UFFilial)) {
        p.DestacarFCP = Contexto.DestacarFCP ? 1 : 0;
        p.IsencaoParcial = Contexto.IsencaoParcial ? 1 : 0;
    }
    try {
        tributacao_->CalculaImpostos(p, *item.NotaImposto);
    } catch (const std::exception& e) {
        const QString m = mensagemDe(e);
        // The tax engine marks a missing benefit code with these tags. Each tag becomes a message
        // naming where the code is missing; other failures go to Reergue.
        if (m.contains(QLatin1String("<CODBENEFICIO_NAO_INFORMADO_TRIBALTERNATIVA>")))
            return QStringLiteral(
                "Produto tem uma Tributação Alternativa configurada e está sem a informação do Código do "
                "Benefício. "
                "Acesse o cadastro da tributação alternativa e realize a alteração necessária.");
        if (m.contains(QLatin1String("<CODBENEFICIO_NAO_INFORMADO_TRIBCADASTRO>")))
            return QStringLiteral(
                "Produto está sem a informação do Código do Benefício informado em seu cadastro.");
        Reergue(FormaErro::Prefixo, QStringLiteral("CalculaImpostos "), e);
    }
    return QString();
}

bool TTributacaoItem::NotaNFe() const {
    // An M1 note counts as an NF-e when the SerieHomologacaoNFe callback is set and answers true.
    const bool homologacao =
        Contexto.TipoNota == RegrasNota::M1 && Contexto.SerieHomologacaoNFe && Contexto.SerieHomologacaoNFe();
    return RegrasNota::isTipoNota_NFe(Contexto.TipoNota, homologacao);
}

bool TTributacaoItem::NotaNFCe() const {
    return RegrasNota::isTipoNota_NFCe(Contexto.TipoNota, Contexto.Operacao);
}

QString TTributacaoItem::CalcularICMS_Item(TProdutos_Dig& item, bool skipPisCofins) {
    try {
        // Any std::exception from the steps goes to Reergue with a prefix naming this method.
        return Calcular_Item(item, skipPisCofins);
    } catch (const std::exception& e) {
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em CalcularICMS_Item "), e);
    }
}

QString TTributacaoItem::Calcular_Item(TProdutos_Dig& item, bool skipPisCofins) {
    // The steps run in a fixed order: CFOP kind, look-up, CFOP rule, taxes, PIS/COFINS, product
    // origin and base exclusion. Each step reads what the earlier ones wrote to the item, and the
    // first non-empty status ends the run with the item partly computed.
    std::uint8_t tipoCFOP = 0;
    QString status;
    RegrasNota::Get_TipoCFOP_ByFinalidade(
        Contexto.Operacao, mesmoEstado(Contexto.UFDestino, Contexto.UFFilial), tipoCFOP, status);
    if (!status.isEmpty()) return QStringLiteral("Erro determinando operação de lançamento: ") + status;
    TNI_LctoCFOP& cfop = entradaCFOP(item);
    // The previous taxation is dropped, so a failed look-up leaves none rather than a stale one
    // from an earlier computation.
    item.Tributacao.reset();
    P_GetTributacaoLancamento_InicioDaVenda r = Parametros_Consulta(item);
    // The query carries the CFOP the item holds now, before the rule step may change it.
    r.CFOP = cfop.lct_cfop_lcto;
    std::optional<TNI_ChaveItem> origem;
    Origem_Retorno(item, r, origem);
    item.Tributacao = Consultar_Tributacao(r, item, status, QStringLiteral("CalcularICMS_Item "));
    if (!status.isEmpty()) return status;
    status = Aplicar_RegraCFOP(item, tipoCFOP);
    if (!status.isEmpty()) return status;
    status = Calcular_Impostos(item, origem ? &*origem : nullptr);
    if (!status.isEmpty()) return status;
    bool semPisCofins = false;
    if (!skipPisCofins) {
        // An NF-e or NFC-e needs the product's NCM for PIS/COFINS. Its absence is reported with
        // the bar code and the description.
        if ((NotaNFe() || NotaNFCe()) && item.Produto.NCM.trimmed().isEmpty())
            return QStringLiteral("Não foi localizado parametrização de PIS e COFINS para o produto\r") +
                   item.Produto.CodBarra + QStringLiteral(" - ") + item.Produto.Descricao +
                   QStringLiteral(
                       ",\rdevido a falta de informação do código NCM. Caminho: Parâmetros > "
                       "Configuração Tributária Item");
        if (!item.NotaImposto->PisCofins) item.NotaImposto->PisCofins = std::make_shared<TNI_LctoPisCofins>();
        // When SetPisCofins answers true, the value is passed on as manterValor, which skips the
        // ICMS-exclusion query and keeps the gross base.
        semPisCofins =
            tributacao_->SetPisCofins(*item.NotaImposto->PisCofins, item.Produto, Contexto.SuframaCliente,
                                      tipoCFOP, cfop, Contexto.DataHoraLancamento.date());
    }
    // The origin of the goods as the catalogue holds it now, not as the entry read it.
    TClass_Produto produto(2);
    produto.Consultar(item.Produto.Codigo.trimmed(), false, 0, status);
    // A product gone from the catalogue ends the item with kErroCalculoItem; any other read
    // failure is thrown.
    if (status == Status::kEof) return kErroCalculoItem;
    if (!status.isEmpty()) throw Exception(status);
    TReg_ESTCAD lido;
    produto.Get_Reg_ESTCAD(lido);
    item.Tributacao->OrigemMercadoria = lido.OrigemProd;
    const auto tipo = [](int cst) {
        return static_cast<int>(Get_CSTPisCofins_ByCodigo(cst, TTipoCSTPisCofins{}));
    };
    // With skipPisCofins this forces both CSTs to 99 and zeroes the PIS/COFINS amounts. Otherwise
    // each CST code is turned into its kind for the base rules.
    Get_ExcluirICMSBasePISCOFINS_Item(item, tipo(cfop.lct_cst_pis), semPisCofins, skipPisCofins,
                                      tipo(cfop.lct_cst_cofins));
    return QString();
}

// ---- Admission of a new line ----------------------------------------------------------------

// The CFOP of the n-th returned item for the n-th line of a return chosen from a sale; 0 when the
// sale has no further item.
int TTributacaoItem::CFOP_DaVendaRetornada() const {
    // Contexto.QtdeItens serves as the index. With three sale CFOPs and QtdeItens 2 the third is
    // taken; with QtdeItens 3, value() gives "" and the answer is 0.
    const QString token = Contexto.CFOPsVendaOrigem.value(Contexto.QtdeItens).trimmed();
    bool ok = false;
    const int cfop = token.toInt(&ok);
    return ok ? cfop : 0;
}

QString TTributacaoItem::Admitir_TributacaoItem(const TCaixaCFOP& box, TProdutos_Dig& item) {
    TNI_LctoCFOP& cfop = entradaCFOP(item);
    int numero = Get_CFOPItem_Selecionado(box);
    if (CFOP_DaVenda()) {
        numero = CFOP_DaVendaRetornada();
        // More lines than returned items: refused plainly rather than as an unexpected failure.
        if (numero == 0)
            return QStringLiteral(
                "Todos os itens da venda retornada já foram lançados; não há CFOP para este item.");
    }
    // Written before validation, so a refused CFOP still stays on the item.
    cfop.lct_cfop_lcto = static_cast<std::int16_t>(numero);
    QString status = Validate_CFOP(numero, item.InfoProduto.GrupoPrincipal);
    if (!status.isEmpty()) return status;
    // Admission computes with PIS/COFINS skipped, which leaves them at CST 99 and zero;
    // CalcularICMS computes them later with the rest of the note.
    status = CalcularICMS_Item(item, true);
    if (!status.isEmpty()) return status;
    return Recusa_Tributacao(item);
}

QString TTributacaoItem::Validate_CFOP(int cfop, int grupoPrincipal) const {
    if (cfop <= 0) return QStringLiteral("Informe o CFOP do item.");
    // Checks the CFOP against the product group for use-and-consumption operations; "" means
    // accepted.
    return RegrasNota::Validar_CFOPUsoConsumo(cfop, grupoPrincipal, Contexto.Operacao);
}

QString TTributacaoItem::Recusa_Tributacao(const TProdutos_Dig& item) const {
    // Needs a successful CalcularICMS_Item first, since both item.Tributacao and the item's CFOP
    // entry are dereferenced without checks.
    const TTributacao& t = *item.Tributacao;
    const int op = Contexto.Operacao;
    const bool simplesNFe =
        Contexto.TipoNota == RegrasNota::NFe &&
        entreOperacoes(
            op, {OperacoesNota::Transferencia, OperacoesNota::SaidasPerdas, OperacoesNota::SaidasFidelidade,
                 OperacoesNota::TransferenciaImobilizado, OperacoesNota::RetornoCliente});
    const bool simplesM1 = Contexto.TipoNota == RegrasNota::M1 && op != OperacoesNota::SaidasPerdasVcto &&
                           op != OperacoesNota::RetornoClienteAvulso;
    // A branch with enquadramento 0 cannot take 'Tributado' (kind 0) on an NF-e of the listed
    // operations, or on an M1 note other than SaidasPerdasVcto and RetornoClienteAvulso.
    if (enquadramento_ == 0 && t.TipoTributacao == 0 && (simplesNFe || simplesM1))
        return QStringLiteral(
            "Não é permitido informar tributação de ICMS do tipo 'Tributado' para empresas do Simples "
            "Nacional.\r"
            "Por favor revise o cadastro do produto e tributação alternativa de ICMS.");
    // The message calls indices 1, 3 and 9 CST 10, 30 and 70. It is shown here, so the caller only
    // receives kAbortado.
    if (t.TipoTributacao == 1 && (t.IndiceCST == 1 || t.IndiceCST == 3 || t.IndiceCST == 9)) {
        Mensagem_Aplicacao(
            QStringLiteral("A configuração da tributação de lançamento do produto \"") +
                item.Produto.Descricao + u' ' + item.Produto.Apresentacao +
                QStringLiteral(
                    "\" está apontando para o CST 10, 30 ou 70. Esta tributação não é válida para o "
                    "processo de ") +
                Contexto.TextoOperacao +
                QStringLiteral(
                    ".\r\rVerifique a tributação ICMS configurada ou a existência de alguma Correlação "
                    "e/ou Tributação Alternativa para este lançamento (vide KEL413).\r\r Impossível "
                    "continuar."),
            0, 0);
        return kAbortado;
    }
    if (t.TipoTributacao == 4)
        return QStringLiteral(
            "Esta operação não permite a emissão de nota com tributação ISS. Verifique a configuração da "
            "tributação.");
    const TNI_LctoCFOP& cfop = *item.NotaImposto->CFOP;
    // CSOSN 60 or 500 on a CFOP whose text starts with 6, such as 6123, needs an
    // alternative-taxation configuration.
    if ((cfop.lct_cst_csosn == 60 || cfop.lct_cst_csosn == 500) &&
        QString::number(cfop.lct_cfop_lcto).startsWith(u'6'))
        return QStringLiteral(
            "Para emitir NF-e para fora do estado com tributação do tipo \"Substituição Tributária\" deve "
            "ser "
            "informado a configuração de tributação alternativa. Acesse \"Parâmetros > Configuração "
            "Tributária > "
            "ICMS/ISS > Tributação Alternativa\" para efetuar a configuração, informando a Filial, CFOP com "
            "operação, UF Destino e demais parâmetros.");
    return QString();
}

// ---- Note totals ----------------------------------------------------------------------------

void TTributacaoItem::Somar_Item(const TProdutos_Dig& item) {
    // Adds one computed item to totais_ by the kind TipoICMS_Livro gives: 0 adds ICMS base and
    // value, 1 adds ST, 2 and 3 add exempt and not-taxed bases. Losses fill the purchase totals,
    // and every other operation fills the note totals.
    const TNI_NotaImposto_Item& n = *item.NotaImposto;
    const Currency baseICMS = n.ICMS ? n.ICMS->lct_valor_bc : Currency();
    const Currency valorICMS = n.ICMS ? n.ICMS->lct_valor_icms : Currency();
    const bool compra = Contexto.Operacao == OperacoesNota::SaidasPerdas;
    TTotaisICMSNota& nota = totais_.Nota;
    TTotaisICMSCompra& c = totais_.Compra;
    const int tipo = TNotaImpostoCTRL::TipoICMS_Livro(n, true);
    switch (tipo) {
        case 0:
            if (compra) {
                // The effective rate is recomputed from the running totals after each item, so
                // base 1000.00 and ICMS 180.00 give 18.00.
                c.BaseICMS += baseICMS;
                c.ValorICMS += valorICMS;
                // Value over base, two decimals; no base gives no rate.
                c.AliquotaEfetiva =
                    c.BaseICMS > Currency()
                        ? Arredonda_Valor(
                              ValorExato(c.ValorICMS) * ValorExato::deInteiro(100) / ValorExato(c.BaseICMS),
                              2)
                              .paraCurrency()
                        : Currency();
            } else {
                nota.Base[0] += baseICMS;
                nota.Valor[0] += valorICMS;
                nota.Percentual[0] = n.ICMS ? n.ICMS->lct_perc_reducao_bc : Currency();
            }
            break;
        case 1: {
            const Currency baseST = n.ICMSST ? n.ICMSST->lct_base_icms_st : Currency();
            if (compra) {
                c.BaseST += baseST;
                c.ValorST += n.ICMSST ? n.ICMSST->lct_valor_icms_st : Currency();
            } else {
                nota.BaseST += baseST;
            }
            break;
        }
        case 2:
        case 3:
            if (compra)
                c.BaseIsentasOutras += baseICMS;
            else
                (tipo == 2 ? nota.BaseIsenta : nota.BaseNaoTributada) += baseICMS;
            break;
        default:
            break;
    }
    // Every item adds consumer price times quantity, whatever its ICMS kind, so 2.50 × 4 adds
    // 10.00.
    totais_.TotalMercadoriasTransf += item.Produto.PConsumo * item.InfoProduto.Quantidade;
}

void TTributacaoItem::CalcularICMS(const std::vector<TProdutos_Dig*>& itens, QString& status) {
    status = Status::kErroDefault;
    try {
        // Totals are reset on each run, so computing the note again does not count items twice.
        totais_ = TTotaisTributacaoNota{};
        // For transfers, unspecified outputs, loyalty outputs and asset transfers, a present
        // freight value is spread over the items before any item is computed.
        if (entreOperacoes(Contexto.Operacao,
                           {OperacoesNota::Transferencia, OperacoesNota::SaidasNaoEspecificadas,
                            OperacoesNota::SaidasFidelidade, OperacoesNota::TransferenciaImobilizado}) &&
            Contexto.ValorFrete)
            RegrasEntrega::Ratear_Valor_Itens(itens, RegrasEntrega::TipoRateio::Frete, *Contexto.ValorFrete);
        for (TProdutos_Dig* item : itens) {
            const QString texto = item->Produto.Descricao + u' ' + item->Produto.Apresentacao;
            const QString erro = CalcularICMS_Item(*item, false);
            // The first failing item ends the run with its description and reason in the status;
            // the totals then hold only the items before it.
            if (!erro.isEmpty()) {
                status = QStringLiteral("Erro calculando tributação do item \"") + texto +
                         QStringLiteral("\": ") + erro;
                return;
            }
            Somar_Item(*item);
        }
        status.clear();
    } catch (const std::exception& e) {
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em CalcularICMS "), e);
    }
}

// ---- PIS/COFINS bases -----------------------------------------------------------------------

namespace {

// PIS or COFINS of one kind: the kinds that carry the base, CST 99 only with a rate.
void baseDoTipo(int tipo, Currency base, Currency perc, Currency& baseOut, Currency& valorOut) {
    // Kinds 0–2, 11–25 and above 32 carry the base, and kind 8 does only with a non-zero rate.
    // Every other kind zeroes both base and value.
    const bool comBase = (tipo >= 0 && tipo <= 2) || (tipo >= 11 && tipo <= 25) || tipo > 32;
    if (comBase || (tipo == 8 && perc != Currency())) {
        baseOut = base;
        // The value is the base taken at the rate and rounded to two decimals.
        valorOut = Arredonda_Valor(ValorExato(base).Percentual(perc), 2).paraCurrency();
        return;
    }
    baseOut = Currency();
    valorOut = Currency();
}

}  // namespace

void TTributacaoItem::Get_ExcluirICMSBasePISCOFINS_Item(TProdutos_Dig& item, int tipoPis, bool manterValor,
                                                        bool zerarTudo, int tipoCofins) {
    TNI_LctoCFOP& cfop = entradaCFOP(item);
    if (!item.NotaImposto->PisCofins) item.NotaImposto->PisCofins = std::make_shared<TNI_LctoPisCofins>();
    TNI_LctoPisCofins& pc = *item.NotaImposto->PisCofins;
    if (zerarTudo) {
        // The skip path: both CSTs become 99 and all four PIS/COFINS amounts become zero, whatever
        // the kinds passed.
        cfop.lct_cst_pis = cfop.lct_cst_cofins = 99;
        pc.lct_base_pis = pc.lct_valor_pis = pc.lct_base_cofins = pc.lct_valor_cofins = Currency();
        return;
    }
    // The gross base is unit value × quantity − discount at four decimals, so 10.50 × 3 − 1.50 =
    // 30.00.
    Currency base = Arredonda_Valor(
        item.InfoProduto.ValorUnitario * item.InfoProduto.Quantidade - item.InfoProduto.Desconto, 4);
    if (!item.InfoExcluirICMS) item.InfoExcluirICMS = std::make_unique<TInfoExcluirICMSBasePISCOFINS>();
    // The rule set may exclude ICMS from the base. This is asked only when manterValor is false
    // and both the rule set and the taxation exist; an exclusion replaces the gross base.
    if (!manterValor && tributacao_ && item.Tributacao) {
        tributacao_->Get_ExcluirICMSBasePISCOFINS(*item.Tributacao, *item.NotaImposto, *item.InfoExcluirICMS,
                                                  base);
        if (item.InfoExcluirICMS->Excluido) base = item.InfoExcluirICMS->BasePISCOFINS;
    }
    // PIS and COFINS share one base, and each applies its own kind and rate to it.
    baseDoTipo(tipoPis, base, pc.lct_perc_pis, pc.lct_base_pis, pc.lct_valor_pis);
    baseDoTipo(tipoCofins, base, pc.lct_perc_cofins, pc.lct_base_cofins, pc.lct_valor_cofins);
}

// ---- Tax records of an item -----------------------------------------------------------------

namespace {

// A copy of the entry under the line's key when it is written; nothing otherwise.
template <class L>
void copiaChaveada(std::shared_ptr<L>& destino, const std::shared_ptr<L>& origem, const TNI_ChaveItem& chave,
                   bool manter) {
    // Without a source entry, or when it is not to be kept, destino is left as it is.
    if (!origem || !manter) return;
    destino = origem->Clone();
    destino->Chave.SetChaveItem(&chave);
}

bool algum(std::initializer_list<Currency> valores) {
    for (Currency v : valores)
        if (positivo(v)) return true;
    return false;
}

// The partial-exemption percent becomes the ICMS base reduction, so the written ICMS carries the
// exemption's computation.
std::shared_ptr<TNI_LctoICMS> icmsDaIsencao(const TNI_LctoICMSIsencao& x) {
    auto icms = std::make_shared<TNI_LctoICMS>();
    icms->lct_tipo_icms = x.lct_tipo_icms;
    icms->lct_modalidade_bc = x.lct_modalidade_bc;
    icms->lct_perc_reducao_bc = x.lct_perc_isencao_parcial;
    icms->lct_valor_bc = x.lct_valor_bc;
    icms->lct_perc = x.lct_perc_icms;
    icms->lct_valor_icms = x.lct_valor_icms;
    return icms;
}

// An adjustment is written only with a code and a CST index of 2, 4, 5, 6, 7 or 10, or index 8
// when the logged branch's UF is "RS".
bool ajusteValido(const TNI_LctoAjusteICMS* a, int indiceCST, const QString& ufFilial) {
    if (!a || a->lct_cod_ajuste.isEmpty()) return false;
    for (int i : {2, 4, 5, 6, 7, 10})
        if (indiceCST == i) return true;
    return indiceCST == 8 && ufFilial == QLatin1String("RS");
}

}  // namespace

int TTributacaoItem::CFOP_NotaImpostoItem(const TProdutos_Dig& item, int cfopNota) {
    // Answers 0 when the item has its own positive CFOP, else the note's. Gravar_NotaImpostoItem
    // only overrides with a positive CFOP, so 0 keeps the item's own.
    const bool propria =
        item.NotaImposto && item.NotaImposto->CFOP && item.NotaImposto->CFOP->lct_cfop_lcto > 0;
    return propria ? 0 : cfopNota;
}

void TTributacaoItem::Gravar_NotaImpostoItem(const TProdutos_Dig& item, const TNI_ChaveItem& chave, int cfop,
                                             bool usarIsencao) {
    TNotaImpostoCTRL ctrl(2);
    // The entries written are copied under the line's key; the item keeps its own, and an entry
    // that is not written is not copied at all (a line writes a few of its nineteen).
    const TNI_NotaImposto_Item& o = *item.NotaImposto;
    auto n = std::make_unique<TNI_NotaImposto_Item>(false);
    copiaChaveada(n->CFOP, o.CFOP, chave, true);
    // The CFOP entry is copied whenever it exists, and a positive cfop argument replaces its
    // number.
    if (n->CFOP && cfop > 0) n->CFOP->lct_cfop_lcto = static_cast<std::int16_t>(cfop);
    const auto& pc = o.PisCofins;
    // Each of the other entries is copied only when at least one of its amounts is positive.
    copiaChaveada(n->PisCofins, pc, chave, pc && algum({pc->lct_base_pis, pc->lct_base_cofins}));
    copiaChaveada(n->FCP, o.FCP, chave, o.FCP && algum({o.FCP->lct_valor_bc, o.FCP->lct_valor_fcp}));
    copiaChaveada(n->ICMSST, o.ICMSST, chave,
                  o.ICMSST && algum({o.ICMSST->lct_base_icms_st, o.ICMSST->lct_valor_icms_st}));
    copiaChaveada(n->FCPST, o.FCPST, chave,
                  o.FCPST && algum({o.FCPST->lct_valor_bc_st, o.FCPST->lct_valor_fcp_st}));
    copiaChaveada(n->ICMSSTRet, o.ICMSSTRet, chave,
                  o.ICMSSTRet && algum({o.ICMSSTRet->lct_valor_bc_st_ret, o.ICMSSTRet->lct_valor_icms_st_ret,
                                        o.ICMSSTRet->lct_valor_icms_substituto}));
    copiaChaveada(n->FCPSTRet, o.FCPSTRet, chave,
                  o.FCPSTRet && algum({o.FCPSTRet->lct_valor_bc_st_ret, o.FCPSTRet->lct_valor_fcp_st_ret}));
    copiaChaveada(n->CreditoICMSSN, o.CreditoICMSSN, chave,
                  o.CreditoICMSSN && algum({o.CreditoICMSSN->lct_vlr_cred_simples}));
    copiaChaveada(n->Desoneracao, o.Desoneracao, chave,
                  o.Desoneracao && algum({o.Desoneracao->lct_valor_desoneracao}));
    copiaChaveada(n->PartilhaICMS, o.PartilhaICMS, chave,
                  o.PartilhaICMS && algum({o.PartilhaICMS->lct_vlr_partilha_icms_uf_origem,
                                           o.PartilhaICMS->lct_vlr_partilha_icms_uf_destino,
                                           o.PartilhaICMS->lct_vlr_fundo_pobreza}));
    copiaChaveada(n->ICMSEfetivo, o.ICMSEfetivo, chave,
                  o.ICMSEfetivo && algum({o.ICMSEfetivo->lct_base, o.ICMSEfetivo->lct_aliquota}));
    const auto& e = o.Extras;
    copiaChaveada(n->Extras, e, chave,
                  e && algum({e->lct_vlr_frete, e->lct_vlr_seguro, e->lct_vlr_despesa, e->lct_vlr_repasse,
                              e->lct_vlr_gnre, e->lct_vlr_ipi_entrada, e->lct_vlr_ipi_dev, e->lct_base_st_dev,
                              e->lct_vlr_st_dev}));
    const auto& x = o.ICMSIsencao;
    const bool isencao = x && algum({x->lct_valor_bc, x->lct_perc_icms, x->lct_valor_icms});
    // With usarIsencao and a non-zero exemption, ICMS is written from the exemption and the
    // exemption itself is not. Otherwise ICMS needs a positive base, and the exemption is written
    // only when usarIsencao is false.
    if (usarIsencao && isencao) {
        n->ICMS = icmsDaIsencao(*x);
        n->ICMS->Chave.SetChaveItem(&chave);
    } else {
        copiaChaveada(n->ICMS, o.ICMS, chave, o.ICMS && positivo(o.ICMS->lct_valor_bc));
        copiaChaveada(n->ICMSIsencao, x, chave, isencao && !usarIsencao);
    }
    // -1 when the item has no taxation, an index no adjustment accepts.
    const int indiceCST = item.Tributacao ? item.Tributacao->IndiceCST : -1;
    if (ajusteValido(o.AjusteICMS.get(), indiceCST, ParametrosHost::Texto(ParametroHost::UFFilialLogada))) {
        n->AjusteICMS = o.AjusteICMS->Clone();
        n->AjusteICMS->Chave.SetChaveItemToAjuste(&chave, TNI_ChaveItemAjuste::kOperadorSistema);
    }
    // Written as they stand, without the line's key.
    if (o.DesoneracaoST) n->DesoneracaoST = o.DesoneracaoST->Clone();
    if (o.FCPDiferimento) n->FCPDiferimento = o.FCPDiferimento->Clone();
    // Everything kept goes out in one insert-or-update under the line's key.
    ctrl.InsertUpdate_NotaImpostoItem(*n);
}

int TTributacaoItem::Gravar_NotaImposto_PreVenda(const TNI_ChaveItem& chavePreVenda, int seqItem) {
    // The pre-sale key with base operation 0, the given item sequence and participant 0. The
    // answer is the CFOP stored for that item, or 0 when none is stored.
    TNI_ChaveItem chave = chavePreVenda;
    chave.lct_base_oper = 0;
    chave.lct_seq = seqItem;
    chave.lct_codigo_participante = 0;
    TNotaImpostoCTRL ctrl(2);
    const std::shared_ptr<TNI_LctoCFOP> cfop = ctrl.get_LctoCFOP(chave);
    return cfop ? cfop->lct_cfop_lcto : 0;
}

void TTributacaoItem::Garantir_DataLancamento() {
    // Only an invalid date-time is replaced, taken from H_D_S; a date already set stays.
    // SetPisCofins reads its date part.
    if (!Contexto.DataHoraLancamento.isValid()) Contexto.DataHoraLancamento = H_D_S(1, 0, 1);
}
