// Opens every dialog and control of the module offscreen and saves a picture of each under
// <build dir>/gallery/, so that a reviewer can look at them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "controls/uMensagemQD.h"
#include "controls/ui/ButtonEdit.h"
#include "controls/ui/Calpop.h"
#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/DateEdit.h"
#include "controls/ui/MMButton.h"
#include "controls/ui/QDBorders.h"
#include "controls/ui/QDCheckedComboBox.h"
#include "controls/ui/QDSearchEdit.h"
#include "controls/ui/Titlebtn.h"
#include "controls/ui/UMsgProc.h"
#include "controls/ui/UtilForm.h"
#include "controls/ui/uFormInputBox.h"
#include "controls/ui/uMsgProgramada.h"
#include "controls/ui/uPergProgramada.h"
#include "controls/ui/uWaitSefaz.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/dialogs/KTPPKGTaskDialogModal.h"
#include "platform/dialogs/janelas/JanelasDialogos.h"
#include "platform/host/dk_cmyf.h"

using namespace PoliticaCaixas;

namespace {

// A plain test rather than FixtureCaixas. Each test sets up the host itself on a fresh temporary
// program folder.
class Galeria : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The pictures go to "gallery" under MRQ415_BUILD_DIR when it is set, otherwise under the
        // current folder.
        const QByteArray build = qgetenv("MRQ415_BUILD_DIR");
        pastaGaleria() =
            QDir(build.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(build)).filePath("gallery");
        QDir().mkpath(pastaGaleria());
    }
    // The host is pointed at this test's own temporary folder, where the Controls test later
    // places its icon files.
    void SetUp() override { Host_Configurar(programa.path()); }
    // A function-local static holds the gallery path set once per suite, so the static salvar can
    // reach it.
    static QString& pastaGaleria() {
        static QString p;
        return p;
    }
    // Saves the picture and checks that something was drawn.
    static void salvar(QWidget* w, const QString& nome) {
        w->ensurePolished();
        const QImage img = w->grab().toImage();
        ASSERT_FALSE(img.isNull()) << nome.toStdString();
        QSet<QRgb> cores;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) cores.insert(img.pixel(x, y));
        EXPECT_GT(cores.size(), 1) << nome.toStdString() << " is blank";
        const QString arquivo = QDir(pastaGaleria()).filePath(nome + ".png");
        ASSERT_TRUE(img.save(arquivo)) << arquivo.toStdString();
    }
    // Puts a modal box on screen through the box policy and photographs it.
    static Resposta fotografar(const QString& nome, std::function<void(QWidget*)> fechar) {
        return Resposta::Conduzir([nome, fechar](QWidget* w) {
            ASSERT_NE(w, nullptr) << nome.toStdString();
            salvar(w, nome);
            fechar(w);
        });
    }
    QTemporaryDir programa;
};

// Return goes to the focused child, so a default button reacts. Without one it goes to the box
// itself.
void enter(QWidget* w) {
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return);
}

TEST_F(Galeria, MessageBoxesAndTheProcessingDialog) {
    Processando_Abrir("Transmitindo a NF-e à SEFAZ");
    // The processing window is not modal, so it is photographed directly. Each modal box below
    // needs its answer queued before the call that shows it.
    salvar(Processando_Janela(), "processando_host");
    Enfileirar(fotografar("pergunta", enter));
    Pergunta("Confirma a transferência dos itens?", "Transferência de Mercadoria", true);
    Enfileirar(fotografar("mensagem", enter));
    Mensagem(0, "Nota fiscal gravada com sucesso.", 1, 6);
    Enfileirar(fotografar("mensagem_qd", enter));
    Mostra_MensagemQD("Produto sem estoque na filial de destino.", 1, 0, 0, 0);
    Processando_Encerrar();
}

TEST_F(Galeria, TimedQuestion) {
    Enfileirar(fotografar("pergunta_programada", [](QWidget* w) {
        auto* f = qobject_cast<TFPerguntaProg*>(w);
        // One tick is driven by hand, so the second picture shows the question a second later. The
        // question is then answered with No.
        f->tmrFecharTimer();
        salvar(f, "pergunta_programada_1s");
        QTest::mouseClick(f->ovbNao, Qt::LeftButton);
    }));
    Pergunta_Programada("Deseja imprimir o espelho da nota?", "Impressão", true, 7);
}

TEST_F(Galeria, InputBoxOfEveryKind) {
    // Kinds 0 to 9, each with the name used in its file name and a default value that suits it.
    const std::vector<std::tuple<int, QString, QString>> tipos = {
        {0, "memo", "Linha 1\nLinha 2"},
        {1, "texto", "Lote 123"},
        {2, "moeda", "12.50"},
        {3, "inteiro", "5"},
        {4, "senha", "segredo"},
        {5, "lista", "Opção A\nOpção B\nOpção C"},
        {6, "data", "25/12/2025"},
        {7, "digitos", "123"},
        {8, "concordo", "0"},
        {9, "caractere", "-"},
    };
    for (const auto& [tipo, nome, padrao] : tipos) {
        Enfileirar(
            fotografar("inputbox_" + nome, [](QWidget* w) { qobject_cast<TFInputBox*>(w)->AcaoFechar(); }));
        Exibe_InputBox("Desdobramento de Lote", "Informe a quantidade do lote:", padrao, tipo, 0, Qt::black,
                       true, 1);
    }
}

TEST_F(Galeria, Controls) {
    QWidget form;
    form.setWindowTitle("Controles");
    form.resize(460, 360);
    auto* lay = new QVBoxLayout(&form);
    auto* moeda = new TCurrencyEdit;
    // A negative value together with a red colour for negatives puts the negative display in the
    // picture.
    moeda->SetValue(Currency::fromText(u"-1234.5", u'.'));
    moeda->SetNegColor(Qt::red);
    moeda->SetDisplayFormat("#,##0.00");
    auto* data = new TDateEdit;
    data->SetDate(QDate(2025, 12, 25));
    auto* dataQD = new TQDDateEdit;
    dataQD->SetDate(QDate(2026, 1, 10));
    auto* bed = new TButtonEdit;
    bed->setText("Cliente 123");
    auto* combo = new TQDCheckedComboBox;
    combo->AddItem("Filial 1");
    combo->AddItem("Filial 2", nullptr, true, true, true);
    combo->AddItem("Filial 3", nullptr, true, true, true);
    auto* busca = new TQDSearchEdit;
    busca->setText("DIPIRONA");
    auto* botao = new TMMButton;
    botao->SetMMButtonType(btGravar_G);
    botao->SetCaption("&Gravar");
    botao->setFixedSize(81, 25);
    for (QWidget* w : std::initializer_list<QWidget*>{moeda, data, dataQD, bed, combo, busca, botao})
        lay->addWidget(w);
    auto* moldura = new QFrame;
    moldura->setFixedHeight(40);
    // The three borders are children of the frame and draw on its 40-pixel height.
    new TQDLeftBorder(moldura);
    new TQDRightBorder(moldura);
    new TQDBottomBorder(moldura);
    lay->addWidget(moldura);
    auto* menu = new TTitlebtn(&form);
    menu->Init("MENU FISCAL", nullptr);
    // The form is shown, the title button made visible and pending events processed before the
    // grab, so layout and painting are done.
    form.show();
    menu->SetVisible(true);
    QCoreApplication::processEvents();
    salvar(&form, "controles");
    // A picture button with its three pictures on disk.
    QDir(programa.path()).mkdir("icones");
    // Three 81×25 pictures are written as "bgravar_g.bmp", "agravar_g.bmp" and "dgravar_g.bmp".
    // Only the "d" picture is drawn with a grey pen.
    for (const auto& [prefixo, cor] :
         std::vector<std::pair<QString, QColor>>{{"b", QColor(0xE0, 0xE0, 0xE0)},
                                                 {"a", QColor(0xFF, 0xF0, 0xA0)},
                                                 {"d", QColor(0xC0, 0xC0, 0xC0)}}) {
        QImage img(81, 25, QImage::Format_RGB32);
        img.fill(cor);
        QPainter p(&img);
        p.setPen(prefixo == "d" ? Qt::gray : Qt::darkBlue);
        p.drawRect(0, 0, 80, 24);
        p.drawText(img.rect(), Qt::AlignCenter, "Gravar");
        p.end();
        ASSERT_TRUE(img.save(programa.path() + "/icones/" + prefixo + "gravar_g.bmp", "BMP"));
    }
    // This button gets its type after the files exist. `botao` got the same type before they did,
    // and is saved below as the one without a picture.
    TMMButton comFigura;
    comFigura.SetMMButtonType(btGravar_G);
    salvar(&comFigura, "botao_figura");
    comFigura.setEnabled(false);
    salvar(&comFigura, "botao_figura_desabilitado");
    salvar(botao, "botao_figura_sem_imagem");
    salvar(moeda, "edit_moeda");
    salvar(bed, "edit_botao");
    salvar(moldura, "bordas_qd");
    salvar(menu->Botao(), "botao_titulo");

    // Each calendar is opened, photographed and closed, so it does not stay over the next picture.
    data->AbreCalendario();
    salvar(data->Calendario(), "calendario");
    data->Calendario()->close();
    dataQD->AbreCalendario();
    salvar(dataQD->Calendario(), "calendario_qd");
    dataQD->Calendario()->close();
    // The select-all caption and option are set before the drop-down opens, so they appear in its
    // picture.
    combo->SetCapSelectAll("Todas");
    combo->SetShowSelectAll(true);
    combo->AbreDropDown();
    salvar(combo->DropDown(), "combo_marcado_lista");
    combo->FechaDropDown(false);

    QStringList desabilitados;
    // A button named "ovbFechar" is added before the form is locked.
    auto* fechar = new QPushButton("Fechar");
    fechar->setObjectName("ovbFechar");
    lay->addWidget(fechar);
    // The same list is passed to both calls. The picture is taken between them.
    Bloqueia_Form(&form, false, desabilitados);
    salvar(&form, "form_bloqueado");
    Bloqueia_Form(&form, true, desabilitados);
}

TEST_F(Galeria, TimedMessageAndWaitBoxes) {
    Enfileirar(fotografar("msg_programada", [](QWidget* w) {
        auto* f = qobject_cast<TfMsgProgramada*>(w);
        // Five ticks run the countdown down to the enabled OK button, so the second picture shows
        // the end state.
        for (int i = 0; i < 5; ++i) f->tmrProgramadaTimer();
        salvar(f, "msg_programada_ok");
        QTest::mouseClick(f->ovbOK, Qt::LeftButton);
    }));
    Mostra_MsgProgramada(
        "Captura de comando indevido",
        "Aguarde a finalização do processo para efetuar uma nova operação a partir de comandos do "
        "seu teclado.",
        5, true, false, true, true);
    Mostra_WaitSefaz("Transmitindo a NF-e à SEFAZ", "", false);
    salvar(WaitSefaz_Form(), "wait_sefaz");
    Fecha_WaitSefaz(true);
    Mostra_MsgProc(true, "Consultando Item", false);
    salvar(MsgProc_Form(), "msg_proc");
    Fecha_MsgProc();
}

}  // namespace
