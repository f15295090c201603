#pragma once
// Settings of the partner integrations: key/value rows of parkey per branch, user and integration
// ("session"). The stored session and key names become enumerations, stored certificates are
// written out to files under the program's "comunica" folder, and a key's value is answered.

#include <QString>
#include <cstdint>

#include "framework/ListaRegistros.h"
#include "framework/uClass_Base.h"

// Integrations 0 to 41, stored by name (key_session); the named values are those the code uses.
enum class TIntegracao : std::uint8_t { NFP = 0, FCIA_POP = 1, TEFSITEF = 8, REDETENDENCIA = 41 };
// Keys 0 to 127, stored by name (key_key).
enum class TKeySession : std::uint8_t { USUARIO = 0, CERTIF = 7, SENHA_SITEF = 24, ORIZON_SENHA_PROD = 127 };

inline constexpr int kQtdeIntegracoes = 42;
inline constexpr int kQtdeChaves = 128;

// True for the background processes that keep their configuration per terminal (33, 34, 39, 58,
// 68 and 79).
bool isCaracterControle(std::uint8_t processo);

QString GetKeyName(TKeySession key);
// The first key whose name is equal, case included; otherwise raises "Erro em "GetKeyName": key
// desconhecido".
TKeySession GetKeyType(const QString& nome);
QString GetIntegracaoName(TIntegracao integracao);
QString GetIntegracaoDescription(TIntegracao integracao);
// By name or by description, case included.
TIntegracao GetIntegracaoType(const QString& texto);

struct TReg_PARKEY {
    std::int32_t Filial = 0;
    QString Usuario;
    TIntegracao Integracao = TIntegracao::NFP;
    TKeySession Key = TKeySession::USUARIO;
    QString Valor;  // for a certificate, the full path of its file
};
using TRecord_PARKEY = TReg_PARKEY;

class TClass_SessionKey : public TClass_Base {
public:
    explicit TClass_SessionKey(int canal);

    // The rows of the integration in the branch; status "" or "<.EOF.>".
    void Carrega_Lista_All(std::int32_t filial, TIntegracao integracao, QString& status);
    // The rows of the integration, of one branch when the text is not empty, in branch order.
    void Carrega_Lista_All(TIntegracao integracao, const QString& filial, QString& status);
    int Get_QtdeLista() const { return QtdeLista(lista_); }
    // Status "", "Lista está vazia" or "Indexador <n> inválido".
    void Get_Lista(int indice, TReg_PARKEY& registro, QString& status);
    // The value of the first loaded row with the key; for SENHA_SITEF without a row, the default
    // password derived from host parameter 29.
    void GetValorValue(TKeySession key, QString& valor);
    void Free_CreatePtr(bool somenteLiberar);

    static QString GetPrefixoCertificado(TIntegracao integracao, TKeySession key);
    // <program folder>/comunica/<prefix><user as three digits>.cer
    static QString GetArquivoCertificado(TIntegracao integracao, TKeySession key, const QString& usuario);

private:
    void Carrega(const QString& filialTexto, TIntegracao integracao, bool ordenado, QString& status);
    void Move_SQL_toRecord(TReg_PARKEY& registro, QString& status);
    QString Grava_Certificado(const TReg_PARKEY& registro);

    ListaRegistros<TReg_PARKEY> lista_;
};
