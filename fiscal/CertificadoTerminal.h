#pragma once
// A terminal's own choice of SSL libraries for the NF-e and NFC-e engines (parnfeterminal,
// parnfceterminal: the same columns under their table's prefix). The terminal is named by the
// computer name followed by the volume serial of the program's drive.

#include <QString>
#include <cstdint>

#include "fiscal/NFeRegistros.h"

QString Get_IdTerminalCertificado();

// The row of the branch and terminal in `tabela`, whose columns begin with `prefixo` ("nfet_",
// "nfcet_"); the record is cleared first and stays so without a row.
void Consultar_CertificadoTerminalTabela(int canal, const QString& tabela, const QString& prefixo,
                                         const QString& filial, const QString& terminal,
                                         TReg_CertificadoTerminal& reg);
// The same as a configuration class's Consultar_CertificadoTerminal reads it: status
// "--ERRO DEFAULT" until read, then ""; a failure is re-raised as `classe`.Consultar_CertificadoTerminal.
void Consultar_CertificadoTerminalConfig(int canal, const QString& classe, const QString& tabela,
                                         const QString& prefixo, const QString& filial,
                                         const QString& terminal, QString& status,
                                         TReg_CertificadoTerminal& reg);
// The current row of the channel; the SSL codes are 0 when not a number, the flags strict.
void Ler_CertificadoTerminalTabela(int canal, const QString& prefixo, TReg_CertificadoTerminal& reg);

// The five SSL choices of a configuration record.
struct TEscolhaSSL {
    std::uint8_t& lib;
    std::uint8_t& cryptLib;
    std::uint8_t& httpLib;
    std::uint8_t& xmlSignLib;
    std::uint8_t& tipo;
};
// A terminal marked configured (or when forced) puts its five choices, zeros included, over the
// branch's.
void Aplicar_EscolhaSSL(const TReg_CertificadoTerminal& terminal, TEscolhaSSL destino, bool forcado);

// The terminal's row read as above and, once read, its choices put over `destino` (not forced).
void Carregar_CertificadoTerminalConfig(int canal, const QString& classe, const QString& tabela,
                                        const QString& prefixo, const QString& filial,
                                        const QString& terminal, QString& status, TEscolhaSSL destino);
