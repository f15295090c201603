#pragma once
// The open and save file dialogs of the module, and the text replacement they use.

#include <QString>

class QWidget;

// Mode 0 asks for a file to open, 1 for a file to save. The filter is written the Windows way,
// description and pattern joined by "|" ("Texto|*.txt|Todos|*.*"); a lone word ("txt") stands
// for the files of that extension. Title, initial folder and default extension count only when
// given. On confirmation the chosen name replaces `arquivo` and the answer is true.
bool Dialogo_Arquivo(QWidget* dono, const QString& filtro, const QString& extensao, int modo,
                     QString& arquivo, const QString& titulo, const QString& pastaInicial);

// Every occurrence of `busca`, compared without regard to case, replaced from left to right.
QString Substitui_Texto(const QString& texto, const QString& busca, const QString& troca);
