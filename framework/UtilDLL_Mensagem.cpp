#include "framework/UtilDLL_Mensagem.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

#include "framework/PoliticaCaixas.h"
#include "platform/dialogs/KTPPKGTaskDialogModal.h"
#include "platform/host/dk_cmyf.h"

using PoliticaCaixas::Caixa;
using PoliticaCaixas::Tipo;

namespace {

constexpr int kBufferProcessando = 256;

// Drops keyboard and mouse events meant for anything but the current modal box.
class FiltroEntrada : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* alvo, QEvent* ev) override {
        switch (ev->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
                break;
            default:
                return false;
        }
        const auto* w = qobject_cast<QWidget*>(alvo);
        const QWidget* caixa = QApplication::activeModalWidget();
        if (w && caixa && w->window() == caixa) return false;
        // Window-level targets (QWindow) are let through: Qt hands the event to a widget afterwards.
        if (!w) return false;
        return true;
    }
};

struct EstadoEntrada {
    bool bloqueada = false;
    QPointer<FiltroEntrada> filtro;
};

EstadoEntrada& entrada() {
    static EstadoEntrada e;
    return e;
}

QMessageBox::Icon icone(int tipoIcone) {
    switch (tipoIcone) {
        case 0:
            return QMessageBox::Warning;
        case 1:
            return QMessageBox::Information;
        case 2:
            return QMessageBox::Critical;
        default:
            return QMessageBox::NoIcon;
    }
}

bool temWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// A plain notice (no caption, no icon) such as the platform shows for ShowMessage.
void aviso(const QString& texto) {
    PoliticaCaixas::Responder(Caixa{Tipo::Aviso, QString(), texto, QString()}, [&] {
        QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), texto, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setObjectName(QStringLiteral("Aviso"));
        box.exec();
        return QString();
    });
}

// The frame every box of this unit shares (processing dialog, log lines, input unblocked).
template <typename F>
QString emMoldura(const QString& texto, const QString& inicio, const QString& fim, const QString& metodo,
                  F caixa) {
    ProcessandoAfastado proc;
    proc.Afasta();
    const bool bloqueada = Entrada_Bloqueada();
    AddLogFile(inicio + texto, QStringLiteral("Mensagem"), metodo);
    QString resposta;
    try {
        Bloqueia_Entrada(false);
        resposta = caixa();
    } catch (...) {
        AddLogFile(fim + texto, QStringLiteral("Mensagem"), metodo);
        if (bloqueada) Bloqueia_Entrada(true);
        proc.Restaura();
        throw;
    }
    AddLogFile(fim + texto, QStringLiteral("Mensagem"), metodo);
    if (bloqueada) Bloqueia_Entrada(true);
    proc.Restaura();
    return resposta;
}

QString caixaMensagem(const QString& texto, int tipoIcone, const QString& titulo, const QString& nome) {
    return PoliticaCaixas::Responder(Caixa{Tipo::Mensagem, titulo, texto, QString(), tipoIcone, nome}, [&] {
        QMessageBox box(icone(tipoIcone), titulo, texto, QMessageBox::Ok, QApplication::activeWindow());
        box.setObjectName(nome);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
        return QString();
    });
}

// Messages over the limit are not boxed: two plain notices instead.
void mensagemLimitada(const QString& texto, int limite, const QString& titulo, int tipoIcone,
                      bool aplicacao) {
    emMoldura(
        texto, QStringLiteral("INICIO MSG: "), QStringLiteral("FIM MSG: "), QStringLiteral("MENSAGEM"), [&] {
            if (texto.size() > limite) {
                Bloqueia_Entrada(false);
                aviso(QStringLiteral("A Funçao mensagem localizada na utildll, esta recebendo mais de ") +
                      QString::number(limite) + QStringLiteral(" char"));
                aviso(texto);
                return QString();
            }
            if (!aplicacao) return caixaMensagem(texto, tipoIcone, titulo, QStringLiteral("Mensagem"));
            // The application's own box gives the focus back where it was.
            QPointer<QWidget> foco = QApplication::focusWidget();
            const QString r = caixaMensagem(texto, tipoIcone, titulo, QStringLiteral("Mensagem_Aplicacao"));
            if (foco) foco->setFocus();
            return r;
        });
}

}  // namespace

void ProcessandoAfastado::Afasta() {
    estava = Exibindo_Processando() != 0;
    if (!estava) return;
    buffer = QByteArray(kBufferProcessando, '\0');
    Comando_Processando(buffer.data());
    Fechar_Processando();
}

void ProcessandoAfastado::Restaura() {
    if (!estava) return;
    estava = false;
    Mostrar_Processando(0, buffer.constData(), 1);
}

QString Titulo_Mensagem(int tipoTitulo, bool aplicacao) {
    switch (tipoTitulo) {
        case 0:
            return QStringLiteral("Atenção");
        case 1:
            return QStringLiteral("Ocorreu uma excessão no Banco de Dados");
        case 2:
            return aplicacao ? QStringLiteral("Registro ja Cadastrado")
                             : QStringLiteral("Registro já Cadastrado/Lançado");
        case 3:
            return QStringLiteral("Registro não localizado");
        case 4:
            return QStringLiteral("Processo Thread Cancelado OK");
        case 5:
            return QStringLiteral("Informação sobre versão");
        case 6:
            return QStringLiteral("Informação");
        default:
            return QString();
    }
}

char Pergunta(const QString& texto, const QString& titulo, bool padraoSim) {
    const QString r = emMoldura(
        texto, QStringLiteral("INICIO PERGUNTA: "), QStringLiteral("FIM PERGUNTA: "),
        QStringLiteral("PERGUNTA"), [&] {
            Caixa c{Tipo::Pergunta, titulo, texto, padraoSim ? QStringLiteral("S") : QStringLiteral("N")};
            return PoliticaCaixas::Responder(c, [&] {
                QMessageBox box(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No,
                                QApplication::activeWindow());
                box.setObjectName(QStringLiteral("Pergunta"));
                box.setWindowModality(Qt::ApplicationModal);
                // The program speaks Portuguese; Qt's own texts would read "Yes" and "No".
                box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
                box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
                box.setDefaultButton(padraoSim ? QMessageBox::Yes : QMessageBox::No);
                box.setEscapeButton(QMessageBox::No);
                return box.exec() == QMessageBox::Yes ? QStringLiteral("S") : QStringLiteral("N");
            });
        });
    return r.startsWith(QLatin1Char('S'), Qt::CaseInsensitive) ? 'S' : 'N';
}

void Mensagem(int, const QString& texto, int tipoIcone, int tipoTitulo) {
    mensagemLimitada(texto, 500, Titulo_Mensagem(tipoTitulo), tipoIcone, false);
}

void Mensagem_Aplicacao(const QString& texto, int tipoIcone, int tipoTitulo) {
    mensagemLimitada(texto, 1000, Titulo_Mensagem(tipoTitulo, true), tipoIcone, true);
}

void Mensagem_Titulo(const QString& texto, int tipoIcone, const QString& titulo) {
    mensagemLimitada(texto, 500, titulo, tipoIcone, true);
}

void Bloqueia_Entrada(bool bloquear) {
    EstadoEntrada& e = entrada();
    e.bloqueada = bloquear;
    if (!temWidgets()) return;
    if (bloquear && !e.filtro) {
        e.filtro = new FiltroEntrada(qApp);
        qApp->installEventFilter(e.filtro);
    } else if (!bloquear && e.filtro) {
        qApp->removeEventFilter(e.filtro);
        delete e.filtro.data();
    }
}

bool Entrada_Bloqueada() {
    return entrada().bloqueada;
}

void Abre_Ajuda(const QString& arquivo, const QString& topico, const QString& sufixo, QWidget* janela) {
    const QString caminho = QDir(Host_PastaPrograma()).filePath(QStringLiteral("Help/") + arquivo);
    if (!QFileInfo::exists(caminho)) {
        Mensagem(0, QStringLiteral("Arquivo de Ajuda: ") + caminho + QStringLiteral(" não localizado"), 2, 0);
        return;
    }
    // The compiled help viewer is a Windows program: the help file opens in the desktop's viewer.
    QUrl url = QUrl::fromLocalFile(caminho + sufixo);
    if (!topico.isEmpty()) url.setFragment(topico);
    AddLogFile(QStringLiteral("AJUDA ") + url.toString(), QStringLiteral("UtilDLL"),
               QStringLiteral("Abre_Ajuda"));
    QDesktopServices::openUrl(url);
}

void Seta_Icone_Form(QWidget* form) {
    if (!form) return;
    const QString caminho = QDir(Host_PastaPrograma()).filePath(QStringLiteral("icones/quorvel.ico"));
    if (!QFileInfo::exists(caminho)) return;
    const QPixmap px(caminho);
    if (px.isNull()) {
        Bloqueia_Entrada(false);
        aviso(QStringLiteral("Erro setando icone \\icones\\quorvel.ico para ") + form->windowTitle());
        return;
    }
    form->setWindowIcon(QIcon(px));
}

void Carrega_Fundo_Form(QWidget* form, QLabel* imagem, int tipo, bool preencher) {
    if (!imagem) return;
    if (tipo == 1) Seta_Icone_Form(form);
    const QString nome = tipo == 1 ? QStringLiteral("icones/fundo.jpg") : QStringLiteral("icones/topo.jpg");
    const QString caminho = QDir(Host_PastaPrograma()).filePath(nome);
    if (QFileInfo::exists(caminho)) {
        imagem->setScaledContents(true);
        QImageReader leitor(caminho);
        const QImage img = leitor.read();
        imagem->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
        const QByteArray formato = leitor.format().toLower();
        if (!img.isNull() && (formato == "jpeg" || formato == "jpg")) Ajusta_Imagem_JPEG(form, imagem);
    }
    if (preencher && imagem->parentWidget()) {
        imagem->setGeometry(imagem->parentWidget()->rect());
        imagem->lower();
    }
}

void Ajusta_Imagem_JPEG(QWidget*, QLabel*) {
    // The decoder here always gives full-scale colour pictures at once: nothing to set.
}

bool Forca_JanelaFrente(QWidget* janela) {
    if (!janela) return false;
    QWidget* topo = janela->window();
    if (topo->isMinimized()) topo->showNormal();
    if (QApplication::activeWindow() == topo) return true;
    topo->raise();
    topo->activateWindow();
    // Activation reaches the window through the event queue.
    for (int i = 0; i < 10 && QApplication::activeWindow() != topo; ++i)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    return QApplication::activeWindow() == topo;
}
