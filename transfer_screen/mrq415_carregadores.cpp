// The loaders of documents handed in by sibling modules (the unattended invocation modes): they
// select the operation, note type, destination, requester and series of the file. Entering the
// file's items goes through the item entry of the screen, which is not there yet: a file with
// items stops with that message instead of posting part of a document.
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include "controls/CurrencyEdit.h"
#include "controls/MMButton.h"
#include "controls/UtilForm.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/RegrasNotaTela.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/ServicosTela.h"
#include "transfer_screen/mrq415.h"

namespace {

namespace Doc = DocumentoEntregue;
namespace Nota = RegrasNotaTela;
using C = Doc::Carregador;

// The status that Carregar_Documento returns when the error has already been shown or the posting
// did not finish. It is never empty, so the caller does not read it as success.
const QString kSemMensagem = QStringLiteral("<.NO_MSG.>");

// The codes of the item lines of each file.
bool linhaDeItem(C carregador, int codigo) {
    // Item-line codes per loader: 2 for PgtoConvenio, 5 for RetornoClienteMRQ420, and 10 for both
    // transfer loaders. Every other loader has no item code, so none of its lines stops the load
    // here.
    switch (carregador) {
        case C::PgtoConvenio:
            return codigo == 2;
        case C::RetornoClienteMRQ420:
            return codigo == 5;
        case C::ReemissaoMRQ445:
        case C::SolicTransfTOV408:
            return codigo == 10;
        default:
            return false;
    }
}

int codigoSerie(C carregador) {
    // Series-line code: 5 for PgtoConvenio and -1 for SolicTransfTOV408. Every other loader uses
    // 6.
    return carregador == C::PgtoConvenio ? 5 : carregador == C::SolicTransfTOV408 ? -1 : 6;
}

QString Doc_SemItens(const QString& nome) {
    return Mensagem_NaoDisponivel(
        QStringLiteral("A entrada dos itens de documentos entregues por outros módulos (%1)").arg(nome));
}

}  // namespace

// Returns true at once when the invocation mode has no loader. Otherwise the load status is turned
// into an action by Acao_Status, and the result is false only when that action says to stop.
bool TFMRQ415::Rodar_Carregador() {
    const C carregador = Doc::Carregador_DoModo(modo_);
    if (carregador == C::Nenhum) return true;
    const QString status = Carregar_Documento(carregador);
    const Doc::TAcao acao = Doc::Acao_Status(carregador, modo_, status);
    if (acao.DesabilitarProcessar) ovbProcessar1->setEnabled(false);
    if (acao.Mostrar) Mensagem(0, status, 2, 0);
    if (acao.AvisoProcessar) Mensagem(0, QStringLiteral("O botão \"Processar\" será desabilitado"), 2, 0);
    if (acao.Fechar) Pedir_Fechamento();
    return !acao.Parar;
}

QString TFMRQ415::Carregar_Documento(C carregador) {
    const QString nome = Doc::Nome(carregador);
    try {
        // The operation is set before the note type. PgtoConvenio keeps the current type; the
        // others take M1 when available, else NFe, else they throw into the catch below.
        SetFinalidadePrograma(Doc::Operacao(carregador));
        if (carregador != C::PgtoConvenio) {
            if (Has_TipoNota_Disponivel(Nota::M1))
                Set_Tipo_NotaLancar(Nota::M1);
            else if (Has_TipoNota_Disponivel(Nota::NFe))
                Set_Tipo_NotaLancar(Nota::NFe);
            else
                throw Exception(
                    QStringLiteral("Erro em \"%1\": impossível ajustar o tipo da nota a lançar").arg(nome));
        }
        // The stock-balance confrontation is read from the database by its key, item by item.
        if (carregador == C::PerdasBalancoTOV535) return Doc_SemItens(nome);
        const QList<Doc::TLinha> linhas =
            Doc::Ler_Linhas(Doc::Ler_Arquivo(modo_.Argumento()), Doc::Coluna_Valor(carregador));
        // Stays "--" when no line carries the series code.
        QString serie = QStringLiteral("--");
        for (const Doc::TLinha& linha : linhas) {
            QString status;
            Aplicar_LinhaDocumento(carregador, linha, serie, status);
            // The first failing line ends the load. Lines applied before it keep their effect on
            // the widgets, but series and navigation are left untouched.
            if (!status.isEmpty()) return status;
        }
        Set_SerieSelecionada(serie);
        // Reached only when every line passed.
        Bloquear_Navegacao();
        // The transfer request is left on the screen without being posted automatically.
        if (carregador == C::SolicTransfTOV408) return QString();
        ovbProcessarClick();
        // Posting runs through the Processar handler. Its outcome is read back from the module
        // result, and anything short of Lancado gives the marker.
        return Resultado_Modulo().Lancado ? QString() : kSemMensagem;
    } catch (const std::exception& e) {
        // The error is shown here, so the caller gets the marker rather than a text to show again.
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), nome, e);
        return kSemMensagem;
    }
}

void TFMRQ415::Aplicar_LinhaDocumento(C carregador, const Doc::TLinha& linha, QString& serie,
                                      QString& status) {
    // Item lines are checked first, so a file with items stops before any later line is applied.
    if (linhaDeItem(carregador, linha.Codigo)) {
        status = Doc_SemItens(Doc::Nome(carregador));
        return;
    }
    if (linha.Codigo == codigoSerie(carregador)) {
        serie = linha.Valor;
        return;
    }
    const bool transferencia = carregador == C::ReemissaoMRQ445 || carregador == C::SolicTransfTOV408;
    if (transferencia && linha.Codigo == 1) {
        // Index 0 of the branch box is skipped. Each remaining entry is matched on its first three
        // characters as a number: a value "2" matches an entry starting "002" (both give 2).
        for (int i = 1; i < BoxFilial->count(); ++i)
            if (BoxFilial->itemText(i).left(3).toInt() == linha.Valor.toInt()) {
                BoxFilial->setCurrentIndex(i);
                return;
            }
        status = QStringLiteral("A filial destino da transferência não foi localizada (%1)").arg(linha.Valor);
        return;
    }
    // The requester line is code 4 for ReemissaoMRQ445 and 2 for SolicTransfTOV408; -1 elsewhere.
    // Its text is cut to 30 characters. Lines matching none of these codes are ignored.
    const int codigoSolicitante = carregador == C::ReemissaoMRQ445     ? 4
                                  : carregador == C::SolicTransfTOV408 ? 2
                                                                       : -1;
    if (linha.Codigo == codigoSolicitante) ovtSolicitante->setText(linha.Valor.left(30));
}

// A handed-in document is posted as it came: the user can neither start another nor change it.
void TFMRQ415::Bloquear_Navegacao() {
    for (QWidget* w : {static_cast<QWidget*>(ViewProdutos), static_cast<QWidget*>(BoxOpcao),
                       static_cast<QWidget*>(ovbCliente), static_cast<QWidget*>(ovbTitulos),
                       static_cast<QWidget*>(ovbProdutos), static_cast<QWidget*>(ovbNovo1),
                       static_cast<QWidget*>(ovbFalteiro), static_cast<QWidget*>(BoxSerie)})
        w->setEnabled(false);
    // These entry fields are not disabled directly like the widgets above; each goes through
    // Habilita_Controle with the "NOCHANGE" tag.
    for (QWidget* w : {static_cast<QWidget*>(ovtBarra), static_cast<QWidget*>(ovtQtde),
                       static_cast<QWidget*>(ovtUnitario)})
        Habilita_Controle(w, true, -1, QStringLiteral("NOCHANGE"));
}
