/*
 * Reads a terminal's SSL library choices from its parameters table and lays them over a branch's
 * configuration. Consultar_CertificadoTerminalTabela clears the record, selects the
 * branch-and-terminal row and reads it through the column table under the prefix. The Config
 * variants wrap that read in the caller's status and error handling. Carregar then applies the
 * choices through TEscolhaSSL, whose references point into the caller's record.
 */
#include "fiscal/CertificadoTerminal.h"

#include "framework/GenericException.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Chaves.h"
#include "framework/uClass_Base.h"
#include "platform/host/dk_cmyf.h"

QString Get_IdTerminalCertificado() {
    // The two parts are joined with no separator.
    return Nome_Computador() + Get_SerialVolume();
}

namespace {

// The same columns in parnfeterminal and parnfceterminal, each under its table's prefix.
using Forma = MapaLinha::Forma;
using R = TReg_CertificadoTerminal;
const MapaLinha::Tabela<R> kCertificadoTerminal{
    "parnfeterminal",
    {{"fg", "fg", Forma::Texto, &R::Filial},
     {"terminal", "terminal", Forma::Texto, &R::Terminal},
     {"configurado", "configurado", Forma::Logico, &R::Configurado},
     {"ssllib", "ssllib", Forma::Inteiro, &R::SSLLib, MapaLinha::SeNaoNumero{0}},
     {"sslcryptlib", "sslcryptlib", Forma::Inteiro, &R::SSLCryptLib, MapaLinha::SeNaoNumero{0}},
     {"sslhttplib", "sslhttplib", Forma::Inteiro, &R::SSLHttpLib, MapaLinha::SeNaoNumero{0}},
     {"sslxmlsignlib", "sslxmlsignlib", Forma::Inteiro, &R::SSLXmlSignLib, MapaLinha::SeNaoNumero{0}},
     {"ssltype", "ssltype", Forma::Inteiro, &R::SSLType, MapaLinha::SeNaoNumero{0}},
     {"instalar", "instalar", Forma::Logico, &R::Instalar}}};

}  // namespace

void Consultar_CertificadoTerminalTabela(int canal, const QString& tabela, const QString& prefixo,
                                         const QString& filial, const QString& terminal,
                                         TReg_CertificadoTerminal& reg) {
    // The record is cleared first, so a missing row leaves it empty instead of holding a previous
    // terminal's values.
    Limpa_Registro_CertificadoTerminal(reg);
    // With tabela "parnfceterminal" and prefixo "nfcet_" this gives "select * from parnfceterminal
    // where nfcet_fg = :fg and nfcet_terminal = :terminal".
    Envia_SQL(QStringLiteral("select * from %1\n where %2fg = :fg\n and %2terminal = :terminal")
                  .arg(tabela, prefixo));
    MapaLinha::Valores v(canal);
    // The branch arrives as text but is bound as an integer. The values follow the order of the
    // placeholders.
    v.add(SQL_INTEIRO, filial);
    v.texto(terminal);
    Exec_SQL(canal, EXEC_ABRIR);
    if (!Exec_SQL(canal, EXEC_EOF)) Ler_CertificadoTerminalTabela(canal, prefixo, reg);
}

void Ler_CertificadoTerminalTabela(int canal, const QString& prefixo, TReg_CertificadoTerminal& reg) {
    MapaLinha::le(canal, kCertificadoTerminal, reg, MapaLinha::Leitura::Estrita, prefixo);
}

void Aplicar_EscolhaSSL(const TReg_CertificadoTerminal& terminal, TEscolhaSSL destino, bool forcado) {
    // Nothing changes unless the terminal is marked configured or `forcado` is set.
    if (!terminal.Configurado && !forcado) return;
    // `destino` is a copy, but its members are references, so these writes land in the caller's
    // record.
    destino.lib = terminal.SSLLib;
    destino.cryptLib = terminal.SSLCryptLib;
    destino.httpLib = terminal.SSLHttpLib;
    destino.xmlSignLib = terminal.SSLXmlSignLib;
    destino.tipo = terminal.SSLType;
}

void Consultar_CertificadoTerminalConfig(int canal, const QString& classe, const QString& tabela,
                                         const QString& prefixo, const QString& filial,
                                         const QString& terminal, QString& status,
                                         TReg_CertificadoTerminal& reg) {
    Protege_Em(FormaErro::Metodo, classe + QStringLiteral(".Consultar_CertificadoTerminal"), [&] {
        // The error status is set before the read, so if the read raises, status still shows the
        // error. It is cleared only after a complete read.
        status = Status::kErroDefault;
        Consultar_CertificadoTerminalTabela(canal, tabela, prefixo, filial, terminal, reg);
        status.clear();
    });
}

void Carregar_CertificadoTerminalConfig(int canal, const QString& classe, const QString& tabela,
                                        const QString& prefixo, const QString& filial,
                                        const QString& terminal, QString& status, TEscolhaSSL destino) {
    TReg_CertificadoTerminal t;
    Consultar_CertificadoTerminalConfig(canal, classe, tabela, prefixo, filial, terminal, status, t);
    // The choices are applied only after a successful read, and never forced, so an unconfigured
    // terminal leaves the branch's choices as they were.
    if (status.isEmpty()) Aplicar_EscolhaSSL(t, destino, false);
}
