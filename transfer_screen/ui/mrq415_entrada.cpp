// The module's one export: presets the host's result, builds the form, runs it modally and reports
// back. Nothing escapes to the host: every failure is shown through Mostra_Erro and clears the
// posted flag.
#include "transfer_screen/ui/mrq415_entrada.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>

#include "consumer_fiscal/UtilMovDia_ECF_20.h"
#include "controls/ui/MMButton.h"
#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_registros.h"

namespace {

const QString kNomeForm = QStringLiteral("FMRQ415");

// The form of the running call; other parts of the screen reach it here.
QPointer<TFMRQ415> g_FMRQ415;

void reportar(TReg_RetornoModulo* retorno, const QString& mensagem, const std::exception& e) {
    retorno->lancado = 0;
    Mostra_Erro(kNomeForm, mensagem, QStringLiteral("criar_") + kNomeForm, e);
}

// A host without a Qt application of its own still gets a working screen.
QApplication* garantirAplicacao() {
    if (qApp) return nullptr;
    static int argc = 1;
    static char nome[] = "mrq415";
    static char* argv[] = {nome, nullptr};
    return new QApplication(argc, argv);
}

void preencher(TReg_RetornoModulo* retorno) {
    const TResultadoModulo& r = Resultado_Modulo();
    retorno->lancado = r.Lancado;
    if (!r.Lancado) return;
    retorno->documento.set(Win1252::encode(r.DocumentoLancado));
    retorno->arquivo_servidos.set(Win1252::encode(r.ArquivoServidos));
}

}  // namespace

TFMRQ415* Form_MRQ415() {
    return g_FMRQ415.data();
}

extern "C" __attribute__((visibility("default"))) void criar_mrq415(TReg_RetornoModulo* retorno,
                                                                    TReg_ParametrosModulo parametros) {
    *retorno = TReg_RetornoModulo{};
    retorno->lancado = 1;
    Resultado_Modulo().ArquivoServidos.clear();
    std::unique_ptr<QApplication> propria(garantirAplicacao());
    // Once per load of the module: the fiscal printer's day-movement flag.
    Inicializa_MovDia_ECF();
    std::unique_ptr<TFMRQ415> form;
    try {
        form = std::make_unique<TFMRQ415>(QApplication::activeWindow(), parametros);
        g_FMRQ415 = form.get();
        form->FormCreate();
    } catch (const std::exception& e) {
        // A form missing its objects would fail in every handler: it is never shown.
        reportar(retorno, QString::fromUtf8(e.what()), e);
        form.reset();
        return;
    } catch (...) {
        reportar(retorno, QStringLiteral("Falha desconhecida ao criar a tela."),
                 Exception(QStringLiteral("?")));
        form.reset();
        return;
    }
    try {
        form->exec();
        preencher(retorno);
    } catch (const std::exception& e) {
        reportar(retorno, QString::fromUtf8(e.what()), e);
    } catch (...) {
        reportar(retorno, QStringLiteral("Falha desconhecida na tela."), Exception(QStringLiteral("?")));
    }
    form.reset();
}
