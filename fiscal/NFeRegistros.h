#pragma once
// Records of the NF-e and NFC-e configuration that the fiscal and consumer-fiscal classes fill and
// hand to the engine library, with the routines that give them their defaults.

#include <QString>
#include <cstdint>

struct TReg_Certificado {
    std::uint8_t Tipo = 0;
    QString NumeroSerie;
    QString Senha;                 // deciphered
    std::int32_t DataEmissao = 0;  // day counts
    std::int32_t DataValidade = 0;
    QString NomeArquivo;
    QString MD5;
    QString Caminho;  // path or certificate data
    QString Mensagem;
};

struct TReg_RespTecnico {
    std::int32_t Id = 0;
    QString CNPJ;
    QString Contato;
    QString Email;
    QString Telefone;
    std::int32_t Situacao = 0;
};

struct TReg_CSRT {
    QString UF;
    std::int32_t Id = 0;
    QString Codigo;
    std::int32_t Situacao = 0;
};

struct TReg_CertificadoTerminal {
    QString Filial;
    QString Terminal;
    bool Configurado = false;
    bool Instalar = false;
    std::uint8_t SSLLib = 0;
    std::uint8_t SSLCryptLib = 0;
    std::uint8_t SSLHttpLib = 0;
    std::uint8_t SSLXmlSignLib = 0;
    std::uint8_t SSLType = 0;
};

struct TReg_PARNFCE {
    QString Filial;
    QString UF;
    std::uint8_t Ambiente = 1;
    std::uint8_t AmbienteTrabalho = 0;
    std::uint8_t Versao = 1;  // 1 layout 3.10, 2 layout 4.00
    bool ContingenciaAutomatica = false;
    std::uint8_t TipoContingencia = 0;
    QString Justificativa;
    bool EnvioAutomatico = false;
    std::int32_t Timeout = 0;
    std::int32_t TempoContingenciaAutomatica = 0;
    TReg_Certificado Certificado;
    QString ProxyHost;
    std::int32_t ProxyPorta = 0;
    QString ProxyUsuario;
    QString ProxySenha;
    QString ServidorEmail;
    std::int32_t PortaEmail = 0;
    std::uint8_t TipoConexaoEmail = 0;
    QString UsuarioEmail;
    QString SenhaEmail;  // deciphered
    QString AssuntoEmail;
    QString MensagemEmail;
    QString TerminalEmail;
    QString IdentToken;
    QString Token;
    QString MensagemDanfe;
    bool SomenteViaCliente = false;
    bool DanfeImprimeEmail = true;
    bool PermitirConjugadaICMSISS = false;
    bool PermitirPuramenteISS = false;
    std::int32_t Transportadora = 0;
    std::uint8_t VersaoQRCode = 0;
    std::uint8_t SSLLib = 0;
    std::uint8_t SSLCryptLib = 0;
    std::uint8_t SSLHttpLib = 0;
    std::uint8_t SSLXmlSignLib = 0;
    std::uint8_t SSLType = 0;
    QString JustificativaManual;
    TReg_RespTecnico RespTecnico;
    TReg_CSRT CSRT;
    bool VendaNaoPresencial = false;
};

void Limpa_Registro_Certificado(TReg_Certificado& reg);
void Limpa_Registro_RespTecnico(TReg_RespTecnico& reg);
void Limpa_Registro_CSRT(TReg_CSRT& reg);
void Limpa_Registro_CertificadoTerminal(TReg_CertificadoTerminal& reg);
// Everything empty, 0 or false except environment 1, version 1 and the DANFE printed with the e-mail.
void Limpa_Registro_PARNFCE(TReg_PARNFCE& reg);
