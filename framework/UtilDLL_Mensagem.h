#pragma once
// Messages and the yes/no question shared by every screen. Each box puts the processing dialog
// aside while it is up, writes its text to the host log before and after, and lets the user answer
// even while keyboard and mouse input is blocked. The boxes are answered by the policy of
// framework/PoliticaCaixas.h and drawn by the registered presenter (framework/Apresentador.h); the
// window helpers of the forms are in controls/ui/UtilDLL_Janelas.h.

#include <QByteArray>
#include <QString>

// 'S' for Yes, 'N' for No.
char Pergunta(const QString& texto, const QString& titulo, bool padraoSim);
// The first argument is not used (callers pass 0).
void Mensagem(int ignorado, const QString& texto, int tipoIcone, int tipoTitulo);
// The same through the application's own box, keeping the focus where it was.
void Mensagem_Aplicacao(const QString& texto, int tipoIcone, int tipoTitulo);
void Mensagem_Titulo(const QString& texto, int tipoIcone, const QString& titulo);
// A plain notice (no caption, no icon) such as the platform shows for ShowMessage.
void Mostra_Aviso(const QString& texto);

// Caption of a message kind ("Atenção", ...); `aplicacao` gives the wording of Mensagem_Aplicacao.
QString Titulo_Mensagem(int tipoTitulo, bool aplicacao = false);

// Keyboard and mouse input of the whole application: while blocked, only the current modal box
// receives it.
void Bloqueia_Entrada(bool bloquear);
bool Entrada_Bloqueada();

// The processing dialog put aside around a modal box: `Afasta` saves its text and takes it down
// when it shows; `Restaura` puts it back with that text.
struct ProcessandoAfastado {
    bool estava = false;
    QByteArray buffer;
    void Afasta();
    void Restaura();
};
