#pragma once
// Messages, the yes/no question and window helpers shared by every screen. Each box puts the
// processing dialog aside while it is up, writes its text to the host log before and after, and
// lets the user answer even while keyboard and mouse input is blocked.

#include <QByteArray>
#include <QString>

class QWidget;
class QLabel;

// 'S' for Yes, 'N' for No.
char Pergunta(const QString& texto, const QString& titulo, bool padraoSim);
// The first argument is not used (callers pass 0).
void Mensagem(int ignorado, const QString& texto, int tipoIcone, int tipoTitulo);
// The same through the application's own box, keeping the focus where it was.
void Mensagem_Aplicacao(const QString& texto, int tipoIcone, int tipoTitulo);
void Mensagem_Titulo(const QString& texto, int tipoIcone, const QString& titulo);

// Caption of a message kind ("Atenção", ...); `aplicacao` gives the wording of Mensagem_Aplicacao.
QString Titulo_Mensagem(int tipoTitulo, bool aplicacao = false);

// Keyboard and mouse input of the whole application: while blocked, only the current modal box
// receives it.
void Bloqueia_Entrada(bool bloquear);
bool Entrada_Bloqueada();

void Abre_Ajuda(const QString& arquivo, const QString& topico, const QString& sufixo, QWidget* janela);
void Seta_Icone_Form(QWidget* form);
void Carrega_Fundo_Form(QWidget* form, QLabel* imagem, int tipo, bool preencher);
void Ajusta_Imagem_JPEG(QWidget* form, QLabel* imagem);
bool Forca_JanelaFrente(QWidget* janela);

// The processing dialog put aside around a modal box: `Afasta` saves its text and takes it down
// when it shows; `Restaura` puts it back with that text.
struct ProcessandoAfastado {
    bool estava = false;
    QByteArray buffer;
    void Afasta();
    void Restaura();
};
