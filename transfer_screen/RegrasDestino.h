#pragma once
// Rules of the destination branch of a transfer, apart from the widgets: what a change of the
// destination list leads to, and the same-company rule of the posting checks.

#include <QString>

namespace RegrasDestino {

// Entry 0 of the destination list.
QString Placeholder();
// The refusal of a transfer to the logged branch itself.
QString Mensagem_DestinoLogada();

// What the change of the destination list does, once the transfer configuration of the pair was
// loaded (or not): the message to show, and what becomes of the list and the screen.
struct TDecisaoDestino {
    QString Mensagem;  // "" none
    int Icone = 0;     // 0 warning, 2 error
    QString Titulo;
    bool VoltarPlaceholder = false;  // the list goes back to entry 0
    bool FocarFilial = false;
    bool ConfirmarCliente = false;  // the customer edit counts as confirmed
    bool Fechar = false;            // the screen closes
};

// The facts of one change, after the configuration load of the chosen line.
struct TTrocaDestino {
    int Operacao = 0;
    bool FilialVisivel = true;
    int Indice = 0;     // selected entry of the list
    int Escolhida = 0;  // branch of the chosen line
    int Logada = 0;     // branch of the host's parameter record
    int Fisica = 0;     // host parameter 90
    bool FisicaDeposito = false;
    QString StatusCarga;  // of LoadConfiguracaoTranf
};
TDecisaoDestino Decidir_TrocaDestino(const TTrocaDestino& troca);

// The physical-branch rule alone: the text that closes the screen, "" when the rule is met.
QString Regra_FilialFisica(int fisica, int logada, bool fisicaDeposito);

// Same company in both branches: the first eight digits of both CNPJs. "" when they agree, else the
// refusal naming both masked CNPJs.
QString Validar_BaseCNPJ(const QString& cnpjOrigem, const QString& cnpjDestino);

}  // namespace RegrasDestino
