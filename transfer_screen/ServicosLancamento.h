#pragma once
// The seams of the screen: the few things tests put in place of the real ones. The screen and its
// posting controller call the folders below directly otherwise. The engine's seams start as the real
// things (the customer register; the controller's own cash-diary step); the dialogs and the form's
// long-lived objects are filled by the composition root (transfer_screen/ui/ProvedorServicosTela.cpp)
// wherever the form is linked. An empty slot means "not there": the screen says plainly that the
// function is not available.

#include <QString>
#include <functional>
#include <memory>

#include "documents/NotaLancada.h"
#include "framework/TReg_DadosTeleEntrega.h"
#include "framework/TReg_DesdobraAux.h"
#include "payments/ServicosParceiros.h"
#include "platform/host/HostRecords.h"
#include "transfer_screen/CadastroClientes.h"

// The long-lived objects that the form creates of the folders below it, by their place in the
// form's creation order. The form holds them only to own them.
enum class TObjetoSuperior {
    NFeConfig,
    NFCeConfig,
    SATConfig,
    ClienteCTRL,
    ContasReceber,
    View_Clientes,
    Convenio,
    Diario,
};

struct TServicosLancamento {
    // The customer register and its search library (an outside module): tests give customers of
    // their own.
    std::shared_ptr<TCadastroClientes> Clientes = std::make_shared<TCadastroClientes>();
    // The complementary-information dialog on the page of the input's option; the output record.
    // Tests answer its pages.
    std::function<TReg_DesdobraAux(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros)>
        DesdobraAux;
    // The home-delivery page of the complementary-information dialog over the delivery data: true
    // when the user confirmed; the data come back with what the page holds, confirmed or not.
    std::function<bool(TReg_DadosTeleEntrega& dados, const TReg_ParametrosModulo& parametros)>
        DesdobraTeleEntrega;
    // Creates a long-lived object of the form; null when its folder does not serve it yet. Tests
    // watch the order of creation and release.
    std::function<std::unique_ptr<TObjetoParceiro>(TObjetoSuperior objeto,
                                                   const TReg_ParametrosModulo& parametros)>
        CriarObjeto;
    // The cash-diary step of the posting run in place of the controller's own (empty: its own).
    // Tests run code of their own inside the run's transaction here. "" when written or not to be
    // written, else the failure; `rastro` comes back set when the cash diary keeps a trace.
    std::function<QString(const TNotaLancada& nota, bool& rastro)> LancarCaixaDiario;
    // The cash diary's trace of the run in place of the diary's own (empty: its own): the operation
    // and the level (4 after a commit, 5 after a rollback). Tests watch when the run writes one.
    std::function<void(int operacao, int nivel)> RastroCaixaDiario;
};

// The one set the screen uses.
TServicosLancamento& Servicos_Lancamento();

// The message the screen shows for a function that is not there yet.
QString Mensagem_NaoDisponivel(const QString& funcao);

// Opens a sibling module of the suite modally through the launcher (its refusals are shown by the
// launcher); answers the module's result record.
TReg_RetornoModulo Abrir_ModuloIrmao(const QString& modulo, const TReg_ParametrosModulo& parametros);
