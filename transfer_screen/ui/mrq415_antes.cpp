// Checks of the posting run before its transaction that ask the user or read other documents: the
// hand-written M1 note's number and date, the NFC-e test run's dialogs.

#include "transfer_screen/ui/mrq415_antes.h"

#include <algorithm>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/UtilForm.h"
#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "documents/uClass_Venda.h"
#include "fiscal/uClass_ModelosNF.h"
#include "fiscal/ui/uInfoNFManuscrita.h"
#include "framework/UtilDLL_Mensagem.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/HostRecords.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/ModosInvocacao.h"
#include "transfer_screen/RegrasAntesTransacao.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/mrq415_controles.h"

// A note of a hand-written M1 series takes the number and date of the paper note: the form asks
// them until the number is free or the user gives up.
bool TChecagensTela::Checar_NFManuscrita() {
    if (forma_.Get_IndexTipoNota() != RegrasNota::M1 || !config_.SerieManuscrita ||
        !objetos_.Filial->isSerieManuscrita(parametros_.filial, TTipoSequencia::NFMODUN_S,
                                            estado_.SerieNota)) {
        estado_.NumeroManuscrito = 0;
        estado_.EmissaoManuscrita = QDateTime();
        return true;
    }
    const QString modelo = Get_ModeloNotaPapel();
    std::int32_t numero = estado_.NumeroManuscrito;
    QDateTime emissao = estado_.EmissaoManuscrita;
    if (!emissao.isValid() || emissao.date() <= QDate(1899, 12, 30))
        emissao = H_D_S(1, parametros_.filial, 0);
    // The form stays usable behind the dialog in a return by sale and in the agreement print mode.
    const bool bloquear =
        !objetos_.TributacaoItem->Contexto.RetornoPorVenda && !modo_.isModo_PrintNFConvenio();
    for (;;) {
        QStringList desabilitados;
        if (bloquear) Bloqueia_Form(&janela_, false, desabilitados);
        bool confirmado = false;
        try {
            confirmado = Digitar_NFManuscrita(parametros_, modelo, estado_.SerieNota, numero, emissao);
        } catch (...) {
            if (bloquear) Bloqueia_Form(&janela_, true, desabilitados);
            throw;
        }
        if (bloquear) Bloqueia_Form(&janela_, true, desabilitados);
        if (!confirmado) {
            forma_.Parar_Processamento(
                QStringLiteral("Para continuar o lançamento da Nota Fiscal M1 Manuscrita, informe os "
                               "dados solicitados"),
                QString(), 2, true);
            return false;
        }
        estado_.NumeroManuscrito = numero;
        estado_.EmissaoManuscrita = emissao;
        estado_.DataHoraLancamento = emissao;
        if (objetos_.Venda->Get_SequenciaLcto_NoTransaction(
                parametros_.filial, TOperacaoVenda::VendaFormularioM1, estado_.SerieNota,
                objetos_.Filial.get(), true, numero) != -1)
            return true;
        Mensagem(0, RegrasAntesTransacao::Mensagem_ManuscritaLancada(numero, estado_.SerieNota), 1, 2);
    }
}

// The dialog's rectangle beside the item list, no wider than the list: the list spans the form, and
// a wider dialog would stick out past the window.
void TChecagensTela::Get_RetanguloFitaDetalhe(TReg_DesdobraAux& registro) const {
    const QPoint lista = linhaItem_.ViewProdutos->mapToGlobal(QPoint(0, 0));
    registro.Left = lista.x();
    registro.Width = linhaItem_.ViewProdutos->width();
    registro.Height = linhaItem_.ViewProdutos->height();
    registro.Top = lista.y() + 30;
}

// Over the list, `acima` pixels above its top, as wide as it and inside the window for the same
// reason: a tall page rises as far as its bottom needs.
void TChecagensTela::Posicionar_SobreLista(TReg_DesdobraAux& registro, int acima) const {
    const QPoint lista = linhaItem_.ViewProdutos->mapToGlobal(QPoint(0, 0));
    Posiciona_DesdobraAuxSobreLista(registro, lista.x(), 0, linhaItem_.ViewProdutos->width());
    registro.Width = linhaItem_.ViewProdutos->width();
    const int barra =
        janela_.geometry().y() - janela_.frameGeometry().y();  // the title bar, which the dialog has too
    const int topo = std::min(lista.y() - acima, janela_.geometry().bottom() + 1 - registro.Height);
    registro.Top = std::max(janela_.frameGeometry().top(), topo - barra);
}

// The NFC-e and NF-e test runs ask how the document is issued, how the amount is paid and how the
// customer gets it; each answer stays in the form for the issue. Any of them not confirmed stops.
bool TChecagensTela::Checar_HomologacaoNFCe() {
    const int operacao = estado_.Operacao();
    if (operacao != OperacoesNota::HomologacaoNFe && operacao != OperacoesNota::HomologacaoNFCe) return true;
    const auto& dialogo = Servicos_Lancamento().DesdobraAux;
    if (!dialogo) {
        forma_.Parar_Processamento(Mensagem_NaoDisponivel(QStringLiteral("A emissão em homologação")),
                                   QString(), 2, false);
        return false;
    }
    const auto perguntar = [&](TReg_DesdobraAux& registro, std::uint8_t opcao, const QString& texto,
                               const QString& recusa) {
        Init_Reg_DesdobraAux(registro);
        registro.Opcao = opcao;
        Get_RetanguloFitaDetalhe(registro);
        registro.Texto = texto;
        registro = dialogo(registro, parametros_);
        if (registro.Confirmado == 1) return true;
        forma_.Parar_Processamento(recusa, QString(), 2, false);
        return false;
    };
    const bool nfce = operacao == OperacoesNota::HomologacaoNFCe;
    if (nfce &&
        !perguntar(estado_.HomologacaoNFCe[0], 26, QString(),
                   QStringLiteral("Para finalizar a venda NFC-e em Homologação é necessário definir o modelo "
                                  "de emissão do documento fiscal. Processo abortado")))
        return false;
    if (!perguntar(estado_.HomologacaoNFCe[1], 27, totais_.ovtLiquido->text(),
                   QStringLiteral("Erro ao lançar desdobramento de valores na NFCe. Processo abortado")))
        return false;
    return !nfce ||
           perguntar(estado_.HomologacaoNFCe[2], 28, estado_.Cliente.Email,
                     QStringLiteral("Não definida a forma de disponibilização da NFCe. Processo abortado"));
}
