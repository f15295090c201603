#pragma once
// Window helpers shared by every form: the help file, the form's icon and background picture, and
// bringing a window to the front.

#include <QString>

class QWidget;
class QLabel;

void Abre_Ajuda(const QString& arquivo, const QString& topico, const QString& sufixo, QWidget* janela);
void Seta_Icone_Form(QWidget* form);
void Carrega_Fundo_Form(QWidget* form, QLabel* imagem, int tipo, bool preencher);
void Ajusta_Imagem_JPEG(QWidget* form, QLabel* imagem);
bool Forca_JanelaFrente(QWidget* janela);
