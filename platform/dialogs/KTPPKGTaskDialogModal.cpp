#include "platform/dialogs/KTPPKGTaskDialogModal.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>

#include "platform/codec/Win1252.h"

namespace {

constexpr int kBuffer = 256;

struct Estado {
    QPointer<QWidget> janela;
    QPointer<QLabel> comando;
    QString texto;
    QStringList chamadas;
};

Estado& estado() {
    static Estado e;
    return e;
}

void garantirJanela() {
    Estado& e = estado();
    if (e.janela) return;
    auto* w = new QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setObjectName(QStringLiteral("KTPPKGTaskDialogModal"));
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->resize(420, 90);
    auto* lay = new QVBoxLayout(w);
    auto* titulo = new QLabel(QStringLiteral("Processando..."), w);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(14);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    auto* cmd = new QLabel(w);
    cmd->setObjectName(QStringLiteral("lblComando"));
    cmd->setAlignment(Qt::AlignCenter);
    lay->addWidget(titulo);
    lay->addWidget(cmd);
    e.janela = w;
    e.comando = cmd;
}

void exibir(const QString& texto) {
    Estado& e = estado();
    e.texto = texto;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    garantirJanela();
    e.comando->setText(texto);
    e.janela->show();
}

}  // namespace

unsigned char Exibindo_Processando() {
    const bool v = Processando_Visivel();
    Dialogos_Anotar(QStringLiteral("Exibindo_Processando=%1").arg(v ? 1 : 0));
    return v ? 1 : 0;
}

void Comando_Processando(char* buffer) {
    const QString& texto = estado().texto;
    QByteArray bytes = Win1252::encode(texto).left(kBuffer - 1);
    std::memcpy(buffer, bytes.constData(), bytes.size());
    buffer[bytes.size()] = '\0';
    Dialogos_Anotar(QStringLiteral("Comando_Processando=") + texto);
}

void Fechar_Processando() {
    Dialogos_Anotar(QStringLiteral("Fechar_Processando"));
    Estado& e = estado();
    if (e.janela) e.janela->hide();
}

void Mostrar_Processando(int inicio, const char* buffer, int fim) {
    const QString texto = Win1252::decode(QByteArray(buffer, static_cast<int>(strnlen(buffer, kBuffer))));
    Dialogos_Anotar(QStringLiteral("Mostrar_Processando(%1,%2,%3)").arg(inicio).arg(texto).arg(fim));
    exibir(texto);
}

void Processando_Abrir(const QString& comando) {
    exibir(comando);
}

void Processando_Encerrar() {
    Estado& e = estado();
    e.texto.clear();
    if (e.janela) e.janela->hide();
}

bool Processando_Visivel() {
    const Estado& e = estado();
    return e.janela && e.janela->isVisible();
}

QString Processando_Comando() {
    return estado().texto;
}

QWidget* Processando_Janela() {
    garantirJanela();
    return estado().janela;
}

QStringList Dialogos_Chamadas() {
    return estado().chamadas;
}
void Dialogos_LimparChamadas() {
    estado().chamadas.clear();
}
void Dialogos_Anotar(const QString& chamada) {
    estado().chamadas.append(chamada);
}
