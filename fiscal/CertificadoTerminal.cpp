#include "fiscal/CertificadoTerminal.h"

#include "framework/LeituraCampos.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Chaves.h"
#include "platform/host/dk_cmyf.h"

QString Get_IdTerminalCertificado() {
    return Nome_Computador() + Get_SerialVolume();
}

void Consultar_CertificadoTerminalTabela(int canal, const QString& tabela, const QString& prefixo,
                                         const QString& filial, const QString& terminal,
                                         TReg_CertificadoTerminal& reg) {
    Limpa_Registro_CertificadoTerminal(reg);
    Envia_SQL(QStringLiteral("select * from %1\n where %2fg = :fg\n and %2terminal = :terminal")
                  .arg(tabela, prefixo));
    Instr_SQL(canal, 1, SQL_INTEIRO, filial);
    Instr_SQL(canal, 0, SQL_TEXTO, terminal);
    Exec_SQL(canal, EXEC_ABRIR);
    if (!Exec_SQL(canal, EXEC_EOF)) Ler_CertificadoTerminalTabela(canal, prefixo, reg);
}

void Ler_CertificadoTerminalTabela(int canal, const QString& prefixo, TReg_CertificadoTerminal& reg) {
    namespace LC = LeituraCampos;
    const auto coluna = [&](const char* nome) { return prefixo + QLatin1String(nome); };
    reg.Filial = Ret_Parametro(canal, coluna("fg"));
    reg.Terminal = Ret_Parametro(canal, coluna("terminal"));
    reg.Configurado = LC::FlagEstrita(canal, coluna("configurado"));
    reg.SSLLib = LC::BytePadrao(canal, coluna("ssllib"));
    reg.SSLCryptLib = LC::BytePadrao(canal, coluna("sslcryptlib"));
    reg.SSLHttpLib = LC::BytePadrao(canal, coluna("sslhttplib"));
    reg.SSLXmlSignLib = LC::BytePadrao(canal, coluna("sslxmlsignlib"));
    reg.SSLType = LC::BytePadrao(canal, coluna("ssltype"));
    reg.Instalar = LC::FlagEstrita(canal, coluna("instalar"));
}

void Aplicar_EscolhaSSL(const TReg_CertificadoTerminal& terminal, TEscolhaSSL destino, bool forcado) {
    if (!terminal.Configurado && !forcado) return;
    destino.lib = terminal.SSLLib;
    destino.cryptLib = terminal.SSLCryptLib;
    destino.httpLib = terminal.SSLHttpLib;
    destino.xmlSignLib = terminal.SSLXmlSignLib;
    destino.tipo = terminal.SSLType;
}
