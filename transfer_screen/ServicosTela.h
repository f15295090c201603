#pragma once
// What the screen asks of subsystems that stand above it (NF-e and NFC-e configuration, SAT,
// SEFAZ environment, sibling modules, the posting run). The higher folders fill these in when
// they are built; until then each answers as "not configured" or says plainly that the function is
// not available yet.

#include <QString>
#include <functional>

#include "transfer_screen/OperacoesTela.h"

struct TReg_ParametrosModulo;
class TFMRQ415;

struct TServicosTela {
    // The branch's NF-e, NFC-e and SAT configurations as the operation list sees them.
    std::function<OperacoesTela::TConfigOferta(int filial)> OfertaNFe;
    std::function<OperacoesTela::TConfigOferta(int filial)> OfertaNFCe;
    std::function<OperacoesTela::TConfigOferta(int filial)> OfertaSAT;
    // Working-environment outcome of the branch's NF-e configuration (2 = NF-e mode); 0 without one.
    std::function<int(int filial)> AmbienteTrabalhoNFe;
    // True when a production configuration is in a homologation database: the screen closes.
    std::function<bool(int filial)> AmbienteSEFAZBloqueado;
    // True when the user works in a homologation session (the screen turns green).
    std::function<bool(const QString& usuario)> SessaoHomologacao;
    // Opens a sibling module with the record; "" when it ran, else the reason it did not.
    std::function<QString(const QString& modulo, TReg_ParametrosModulo& parametros)> AbrirModulo;
    // The posting run (F4); "" or its status.
    std::function<QString(TFMRQ415& form)> Processar;
};

// The one set the screen uses; empty functions mean "not there yet".
TServicosTela& Servicos_Tela();

// The message the screen shows for a function that is not there yet.
QString Mensagem_NaoDisponivel(const QString& funcao);

// Opens a sibling module through the launcher when there is one; otherwise shows that the module
// cannot be opened yet. "" when it ran.
QString Abrir_ModuloIrmao(const QString& modulo, TReg_ParametrosModulo& parametros);
