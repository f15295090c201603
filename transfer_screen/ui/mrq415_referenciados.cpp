// The documents a note refers to, asked before the posting's transaction (an outgoing note, a
// customer return without a sale, the promotion return): the question, then the referenced-note
// page of the complementary-information dialog once, or up to 50 times for a return without a
// sale whose items carry CFOP 1949. The links are written with the note (Lancar_VinculosLctos).
#include "documents/NotaLancada.h"
#include "documents/OperacoesNota.h"
#include "documents/uClass_Venda.h"
#include "fiscal/uClass_ModelosNF.h"
#include "framework/DateUtil.h"
#include "framework/ParametrosHost.h"
#include "framework/TReg_DesdobraAux.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Base.h"
#include "masterdata/RegistrosNota.h"
#include "masterdata/uClass_CFOP.h"
#include "platform/host/Exception.h"
#include "platform/host/HostRecords.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/ModosInvocacao.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/VinculosNota.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/mrq415_antes.h"
#include "transfer_screen/ui/mrq415_controles.h"

namespace {

namespace V = VinculosNota;

const QString kCaptionReferencia = QStringLiteral("Atenção!");

// Default No: an unattended run goes on without a referenced document rather than wait at a page.
bool referenciaConfirmada() {
    return Pergunta(V::kPerguntaReferencia, kCaptionReferencia, false) == 'S';
}

}  // namespace

QList<int> TChecagensTela::Get_CFOPsItens() const {
    return estado_.CFOPsItens();
}

bool TChecagensTela::Checar_DocumentoReferenciado() {
    if (estado_.Operacao() != OperacoesNota::SaidasNaoEspecificadas && !estado_.RetornoSemVenda &&
        !modo_.isModo_PrintNFRetornoClienteMRQ600())
        return true;
    QString status;
    DocumentoReferenciadoOutrasSaidas(status);
    if (status.isEmpty()) return true;
    forma_.Parar_Processamento(status, QString(), 0, false);
    return false;
}

void TChecagensTela::DocumentoReferenciadoOutrasSaidas(QString& status) {
    status = Status::kErroDefault;
    try {
        TVinculosDigitados& d = estado_.VinculosDigitados;
        const bool mrq600 = modo_.isModo_PrintNFRetornoClienteMRQ600();
        const bool avulso =
            estado_.Operacao() == OperacoesNota::RetornoCliente && estado_.RetornoSemVenda && !mrq600;
        TClass_CFOP cfop(4);
        const V::TItemReferencia item = V::Procurar_ItemReferencia(
            Get_CFOPsItens(), [&](int c) { return cfop.isCFOPDevolucao(c); }, avulso);
        if (item.VariasReferencias) d.VariasReferencias = true;
        if (item.Contou && d.Reunidos) {
            status.clear();
            return;
        }
        // A new gathering starts from nothing: documents confirmed by an attempt that was then
        // cancelled are not linked twice.
        d.Origem = TReg_VinculoLcto();
        d.Referenciados.clear();
        switch (V::Inicio_Referencia(d.VariasReferencias, item.Contou, estado_.RetornoSemVenda)) {
            case V::TInicioReferencia::Nenhuma:
                status.clear();
                return;
            case V::TInicioReferencia::Perguntar:
                if (!referenciaConfirmada()) {
                    status.clear();
                    return;
                }
                break;
            case V::TInicioReferencia::Dialogo:
                break;
        }
        if (!Reunir_Referenciados()) {
            status = Status::kNoMsg;
            return;
        }
        d.Reunidos = true;
        status.clear();
    } catch (const std::exception& e) {
        Mostra_Erro(janela_.objectName(), QString::fromUtf8(e.what()),
                    QStringLiteral("DocumentoReferenciadoOutrasSaidas"), e);
    }
}

// The page asked once, or again after each confirmed document of a return with several; false
// when the page was cancelled. Raises when an answer cannot be read.
bool TChecagensTela::Reunir_Referenciados() {
    const auto& dialogo = Servicos_Lancamento().DesdobraAux;
    if (!dialogo) throw Exception(Mensagem_NaoDisponivel(QStringLiteral("O documento referenciado")));
    TVinculosDigitados& d = estado_.VinculosDigitados;
    const TReg_DesdobraAux entrada = Entrada_Referenciado();
    for (int contagem = 1;; ++contagem) {
        const TReg_DesdobraAux saida = dialogo(entrada, parametros_);
        if (saida.Confirmado != 1) return false;
        TReg_ModeloNF modelo;  // raises when no model matches the text
        TClass_ModelosNF(4).DecodeInfoModeloNF(saida.Campos[1], modelo);
        d.Origem = VinculosNota::Origem_DoDialogo(saida, ParametrosHost::FilialLogada(),
                                                  static_cast<int>(modelo.TipoDocumento), modelo.ID);
        if (!d.VariasReferencias) return true;
        d.Referenciados.push_back(d.Origem);
        if (contagem >= VinculosNota::kMaximoReferencias) {
            Mensagem(0, VinculosNota::kLimiteReferencias, 0, 0);
            return true;
        }
        if (!referenciaConfirmada()) return true;
    }
}

// The referenced-note page over the item list; in the promotion return the coupon of the returned
// sale comes filled in.
TReg_DesdobraAux TChecagensTela::Entrada_Referenciado() {
    const bool mrq600 = modo_.isModo_PrintNFRetornoClienteMRQ600();
    TReg_DesdobraAux r;
    Init_Reg_DesdobraAux(r);
    r.Opcao = OpcaoDesdobraAux::NFVinculada;
    r.Texto = mrq600                    ? QStringLiteral("2")
              : estado_.RetornoSemVenda ? QStringLiteral("1")
                                        : QStringLiteral("0");
    TReg_CapaVenda venda;
    if (mrq600 && estado_.Ler_VendaRetornada(venda).isEmpty()) {
        r.Campos[0] = venda.Serie;
        r.Campos[3] = DateUtil::textoData(venda.DataEmissao.date());
        r.Campos[5] = venda.SerieECF;
        r.Campos[6] = QString::number(venda.COO);
    }
    Posicionar_SobreLista(r);
    return r;
}

// The referenced document as the note's complementary texts name it: an outgoing note's typed
// document, a return's sale; a fiscal coupon also by its printer and COO.
void TChecagensTela::Preencher_DocumentoReferenciado(TNotaLancada& n) {
    const bool saida = n.Operacao == OperacoesNota::SaidasNaoEspecificadas;
    const bool porVenda = n.Operacao == OperacoesNota::RetornoCliente &&
                          objetos_.TributacaoItem->Contexto.RetornoPorVenda &&
                          !modo_.isModo_PrintNFRetornoClienteMRQ600();
    TReg_VinculoLcto o = estado_.VinculosDigitados.Origem;
    if (porVenda) {
        TReg_CapaVenda venda;
        if (!estado_.Ler_VendaRetornada(venda).isEmpty()) return;
        o.VincNota = venda.Nota;
        o.VincSerie = venda.Serie;
        o.VincDataEmissao = venda.DataEmissao;
        o.VincTipo = TClass_Venda::Get_NumTipo(venda.Operacao);
        o.SerieECF = venda.SerieECF;
        o.COO = venda.COO;
    } else if (!saida || o.VincNota <= 0) {
        return;
    }
    n.DocRef = QString::number(o.VincNota);
    n.SerieRef = o.VincSerie;
    n.DataEmissaoRef = DateUtil::textoData(o.VincDataEmissao.date());
    if (o.VincTipo == TClass_Venda::Get_NumTipo(TOperacaoVenda::CupomFiscal))
        n.CupomFiscalRef = o.SerieECF + QLatin1Char('-') + QString::number(o.COO);
}
