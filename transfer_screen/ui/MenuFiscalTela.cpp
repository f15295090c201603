/*
 * Creates the fiscal-menu title button only when the host's MenuFiscal switch is on. It reuses a
 * direct child of the same object name, so repeated calls leave one button per form.
 */
#include "transfer_screen/ui/MenuFiscalTela.h"

#include <QWidget>

#include "controls/ui/Titlebtn.h"
#include "framework/ParametrosHost.h"

TTitlebtn* Criar_BotaoMenuFiscal(QWidget* form, QObject* janelaHost) {
    if (!form || !ParametrosHost::ProcessoDiferenciado(ChaveEstado::MenuFiscal)) return nullptr;
    const QString nome = QStringLiteral("TitleBtnMenuFiscal");
    if (auto* existente = form->findChild<TTitlebtn*>(nome, Qt::FindDirectChildrenOnly)) return existente;
    auto* botao = new TTitlebtn(form);
    botao->setObjectName(nome);
    // Host parameter 173 names the host's window on Windows; here the host's window object takes it.
    botao->setProperty("ValorMenuFiscal", ParametrosHost::Texto(ParametroHost::ValorMenuFiscal));
    botao->Init(QStringLiteral("MENU FISCAL"), janelaHost);
    botao->SetVisible(true);
    botao->SetEnabled(true);
    return botao;
}
