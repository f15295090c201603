#include "framework/PoliticaCaixas.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <optional>

#include "platform/dialogs/MsgVexoFarma.h"
#include "platform/host/dk_cmyf.h"

namespace PoliticaCaixas {
namespace {

struct Estado {
    std::optional<Modo> modo;
    std::deque<Resposta> roteiro;
    QList<Registro> transcricao;
    std::function<void(const QString&)> falha;
};

Estado& estado() {
    static Estado e;
    return e;
}

constexpr int kVigiaMs = 15000;

bool temWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QString resumo(const Caixa& c) {
    return QStringLiteral("%1 \"%2\": %3").arg(NomeTipo(c.tipo), c.titulo, c.texto);
}

// A driven box still open long after its driver finished would hang the run: fail and close it.
void vigiar(QWidget* caixa) {
    if (!caixa) return;
    QPointer<QWidget> alvo(caixa);
    QTimer::singleShot(kVigiaMs, [alvo] {
        auto* dlg = qobject_cast<QDialog*>(alvo.data());
        if (!dlg || !dlg->isVisible()) return;
        const QString msg = QStringLiteral("Caixa conduzida continua aberta: ") + dlg->windowTitle();
        dlg->done(QDialog::Rejected);
        if (estado().falha) estado().falha(msg);
    });
}

// Hands the box to the test's driver once it is on screen (the box's own event loop runs then).
void agendarConducao(const std::function<void(QWidget*)>& conduzir, int tentativas = 200) {
    QTimer::singleShot(tentativas == 200 ? 0 : 5, [conduzir, tentativas] {
        QWidget* caixa = QApplication::activeModalWidget();
        if (!caixa && tentativas > 0) {
            agendarConducao(conduzir, tentativas - 1);
            return;
        }
        conduzir(caixa);
        vigiar(caixa);
    });
}

}  // namespace

Resposta Resposta::Valor(const QString& valor, std::function<void(const Caixa&)> aoChegar) {
    Resposta r;
    r.valor = valor;
    r.aoChegar = std::move(aoChegar);
    return r;
}

Resposta Resposta::Conduzir(std::function<void(QWidget*)> conduzir) {
    Resposta r;
    r.conduzir = std::move(conduzir);
    return r;
}

void SetModo(Modo modo) {
    RegistrarApresentadores();
    estado().modo = modo;
}

Modo ModoAtual() {
    Estado& e = estado();
    if (e.modo) return *e.modo;
    if (temWidgets() && QGuiApplication::platformName() != QLatin1String("offscreen") &&
        QGuiApplication::platformName() != QLatin1String("minimal"))
        return Modo::Interativo;
    return Modo::Desassistido;
}

void Enfileirar(const Resposta& resposta) {
    estado().roteiro.push_back(resposta);
}
void LimparRoteiro() {
    estado().roteiro.clear();
}
int Pendentes() {
    return static_cast<int>(estado().roteiro.size());
}

QList<Registro> Transcricao() {
    return estado().transcricao;
}
void LimparTranscricao() {
    estado().transcricao.clear();
}

void SetFalha(std::function<void(const QString&)> falha) {
    estado().falha = std::move(falha);
}

QString Responder(const Caixa& caixa, const std::function<QString()>& mostrar) {
    RegistrarApresentadores();
    Estado& e = estado();
    switch (ModoAtual()) {
        case Modo::Interativo:
            return mostrar();
        case Modo::Desassistido:
            AddLogFile(QStringLiteral("CAIXA SEM USUARIO ") + resumo(caixa) +
                           QStringLiteral(" -> resposta padrão \"") + caixa.padrao + QLatin1Char('"'),
                       QStringLiteral("PoliticaCaixas"), QStringLiteral("Responder"));
            e.transcricao.append({caixa, caixa.padrao, false});
            return caixa.padrao;
        case Modo::Roteirizado:
            break;
    }
    if (e.roteiro.empty()) {
        e.transcricao.append({caixa, caixa.padrao, false});
        const QString msg = QStringLiteral("Caixa não roteirizada: ") + resumo(caixa);
        if (!e.falha) throw Exception(msg);
        e.falha(msg);
        return caixa.padrao;
    }
    const Resposta r = e.roteiro.front();
    e.roteiro.pop_front();
    if (r.aoChegar) r.aoChegar(caixa);
    QString resposta = r.valor;
    if (r.conduzir) {
        agendarConducao(r.conduzir);
        resposta = mostrar();
    }
    e.transcricao.append({caixa, resposta, true});
    return resposta;
}

QString NomeTipo(Tipo tipo) {
    switch (tipo) {
        case Tipo::Mensagem:
            return QStringLiteral("MENSAGEM");
        case Tipo::Aviso:
            return QStringLiteral("AVISO");
        case Tipo::Pergunta:
            return QStringLiteral("PERGUNTA");
        case Tipo::PerguntaProgramada:
            return QStringLiteral("PERGUNTA PROGRAMADA");
        case Tipo::MsgProgramada:
            return QStringLiteral("MENSAGEM PROGRAMADA");
        case Tipo::InputBox:
            return QStringLiteral("INPUTBOX");
        case Tipo::MensagemQD:
            return QStringLiteral("MENSAGEMQD");
        case Tipo::Erro:
            return QStringLiteral("ERRO");
        case Tipo::DialogoArquivo:
            return QStringLiteral("DIALOGO ARQUIVO");
        case Tipo::Visualizacao:
            return QStringLiteral("VISUALIZACAO");
    }
    return QString();
}

void RegistrarApresentadores() {
    static bool feito = false;
    if (feito) return;
    feito = true;
    Host_SetApresentadorErro(
        [](const QString& tela, const QString& mensagem, const QString& local, const QString& classe) {
            Caixa c{Tipo::Erro, tela, mensagem, QString(), 2};
            Responder(c, [&] {
                if (temWidgets()) QMessageBox::critical(QApplication::activeWindow(), tela, mensagem);
                return QString();
            });
        });
    MsgVexo_SetApresentador([](const QString& texto, int, const std::function<void()>& mostrar) {
        Responder(Caixa{Tipo::MensagemQD, QString(), texto, QString()}, [&] {
            mostrar();
            return QString();
        });
    });
}

namespace {
// The module's units only set up their globals at load: here, who presents boxes.
[[maybe_unused]] const bool registrado = (RegistrarApresentadores(), true);
}  // namespace

}  // namespace PoliticaCaixas
