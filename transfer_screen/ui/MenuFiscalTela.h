#pragma once
// The "MENU FISCAL" title-bar button of the transfer screen, in the states whose fiscal rules want
// the fiscal menu reachable from every screen (the host's state switch 24): a click posts message
// 2278 (1005, 0) to the host's window, which opens the menu.

class QObject;
class QWidget;
class TTitlebtn;

// Creates the button on the form, captioned, visible and enabled, when the switch is on and the form
// has none yet; answers the form's button (null when the switch is off). The button goes with the
// form, so a screen opened again gets its own.
TTitlebtn* Criar_BotaoMenuFiscal(QWidget* form, QObject* janelaHost);
