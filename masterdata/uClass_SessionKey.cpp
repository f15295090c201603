/*
 * Loads the parkey rows of one integration into a list, turning the stored session and key names
 * back into enumerations through two name tables indexed by enumeration value. Carrega sends the
 * query, then Move_SQL_toRecord reads each row through the kSessionKey column map. For a
 * certificate key, the stored content is written to a file under the comunica folder and the row's
 * value becomes that file's path. The list is shared state: Carrega resets it through
 * Free_CreateLista before each load, and Get_Lista and GetValorValue only read what the last load
 * left.
 */
#include "masterdata/uClass_SessionKey.h"

#include <QDir>
#include <QFile>

#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"

namespace {

// A name as stored in key_session, paired with a description; GetIntegracaoType accepts either.
struct NomeIntegracao {
    const char* nome;
    const char* descricao;
};

// Indexed by the TIntegracao value, so the order of entries is the enumeration: NFP at 0, FCIA_POP
// at 1, TEFSITEF at 8 and REDETENDENCIA at 41. Inserting or reordering an entry changes which
// integration every stored session name maps to. The array size kQtdeIntegracoes (42) makes the
// compiler reject a list with more entries.
constexpr NomeIntegracao kIntegracoes[kQtdeIntegracoes] = {
    {"NFP", "Nota Fiscal Paulista"},
    {"FCIA_POP", "PBM Farmácia Popular"},
    {"PHARMALINK", "PBM Pharmalink"},
    {"ASFAD", "Integração ASFAD"},
    {"TEFDISCADO", "TEF Discado"},
    {"TEFTECBAN", "TEF TecBan"},
    {"TEFDIRECAO", "TEF D-TEF"},
    {"TEFSOTECH", "TEF Sotech"},
    {"TEFSITEF", "TEF SiTEF"},
    {"TEFHIPERCARD", "TEF Hipercard"},
    {"CONVDINCRED", "CONV. - Dincred"},
    {"CONVSYTEMFARMA", "CONV. - SystemFarma"},
    {"MANIPULACAO", "Manipulação"},
    {"NFS_E", "NFS-e"},
    {"DOMINIO", "Dominio"},
    {"MARKA", "Fidelidade Marka"},
    {"CONVCARD", "CONV. - ConvCard"},
    {"TEFAUTTAR", "TEF Auttar"},
    {"CONSIGNET", "Consignet"},
    {"EBS", "EBS"},
    {"NOVARTIS", "PBM Novartis"},
    {"EPHARMA", "PBM E-Pharma"},
    {"FUNCIONAL_CARD", "PBM Funcional Card"},
    {"PREV_SAUDE", "PBM Orizon"},
    {"VIDA_LINK", "PBM Vida Link"},
    {"FUNCIONAL_CARD_TVAT", "PBM Funcional Card TVAT"},
    {"RECARGA_REDETREL", "Recarga de Celular - REDETREL"},
    {"SILODIGITAL", "Silo Digital"},
    {"XAVIERCARD", "XavierCard"},
    {"IMENDES", "Gestor Tributário"},
    {"PAGFOR", "PagFor Bradesco - Pagamento Escritural de Fornecedores"},
    {"TAXMENTOR", "TaxMentor"},
    {"RECARGA_RV", "Recarga de Celular - RV"},
    {"PROSEGUR", "Prosegur - Arquivo de Retorno"},
    {"FULLPOINTS", "FULL POINTS"},
    {"HUBBANCARIO", "Hub Bancário"},
    {"OBJECTPRO", "Integração Object Pro"},
    {"PBMORIZON", "Orizon Configurações auxiliares"},
    {"FUNCIONAL_CARD_WS", "PBM Funcional Card WebService"},
    {"ZARIVOV_LGPD", "Integração LGPData"},
    {"FARMACIASAPP", "FarmaciasAPP"},
    {"REDETENDENCIA", "Recarga de Celular - Rede Tendência"},
};

// Indexed by the TKeySession value: USUARIO is 0, CERTIF 7, SENHA_SITEF 24 and ORIZON_SENHA_PROD
// 127, the last of kQtdeChaves (128). The names are compared with key_key exactly, case included,
// so mixed-case entries such as tk_FcTvat_Porta must keep their case, and reordering shifts every
// stored key.
constexpr const char* kChaves[kQtdeChaves] = {
    "USUARIO",
    "SENHA",
    "WSDL_HOMO",
    "WSDL_PROD",
    "AMBIENTE_HOMO",
    "AUTENTICACAO",
    "TERMINAL",
    "CERTIF",
    "SERVIDOR",
    "PASSIVO",
    "DIRETORIO",
    "ESCRITA",
    "LEITURA",
    "APLICACAO",
    "DEBUG",
    "AUT_PEND_NFCESAT",
    "CODIGO",
    "UVERSAO_SP2",
    "PARAMETROS",
    "INTERVALO",
    "ATIVIDADE",
    "CNAE",
    "NATUREZA_OPERACAO",
    "COD_TRIB_MUNIC",
    "SENHA_SITEF",
    "ID_BD_MARKA",
    "ID_LOJA_MARKA",
    "EXIBIR_SALDO_MARKA",
    "SENHAVDACONSIGNET",
    "CODIGO_DOMINIO",
    "ACUML_SAIDA_AVISTA_TRIB",
    "ACUML_SAIDA_AVISTA_SUBST",
    "ACUML_SAIDA_APRAZO_TRIB",
    "ACUML_SAIDA_APRAZO_SUBST",
    "ACUML_SAIDA_FIDELIDADE",
    "ACUML_SAIDA_NAO_ESPEC_TRIB",
    "ACUML_SAIDA_NAO_ESPEC_SUBST",
    "ACUML_SAIDA_IMOBILIZADO",
    "ACUML_SAIDA_DEVOLUCAO_TRIB",
    "ACUML_SAIDA_DEVOLUCAO_SUBST",
    "ACUML_SAIDA_PERDAS_TRIB",
    "ACUML_SAIDA_PERDAS_SUBST",
    "ACUML_SAIDA_CONVENIO",
    "ACUML_SAIDA_TRANSF_TRIB",
    "ACUML_SAIDA_TRANSF_SUBST",
    "ACUML_ENTRADA_AVISTA_TRIB",
    "ACUML_ENTRADA_APRAZO_TRIB",
    "ACUML_ENTRADA_AVISTA_SUBST",
    "ACUML_ENTRADA_APRAZO_SUBST",
    "ACUML_ENTRADA_BONIFICACAO",
    "ACUML_ENTRADA_OUTRAS_TRIB",
    "ACUML_ENTRADA_OUTRAS_SUBST",
    "ACUML_ENTRADA_RETORNO_TRIB",
    "ACUML_ENTRADA_RETORNO_SUBST",
    "ACUML_ENTRADA_TRANSF_TRIB",
    "ACUML_ENTRADA_TRANSF_SUBST",
    "CODIGO_EBS",
    "MARKA_VIAS_IMPRESSAO",
    "MARKA_MODELO",
    "MARKA_WEBSERVICE",
    "MARKA_FIDELIZARNAVENDA",
    "MARKA_SOLICITAR_COLABORADOR",
    "MODO_OPERACAO",
    "INIT_TERMINAL",
    "tk_FcTvat_Ativado",
    "tk_FcTvat_DiretorioEntrada",
    "tk_FcTvat_DiretorioSaida",
    "tk_FcTvat_Arquivo",
    "tk_FcTvat_IP",
    "tk_FcTvat_Porta",
    "tk_FcTvat_TimeOut",
    "tk_FcTvat_GerarLog",
    "tk_FcTvat_WebService",
    "tk_FcTvat_Login",
    "tk_FcTvat_Senha",
    "tk_SenhaDirecao",
    "Porta",
    "MensagemPadrao",
    "MARKA_TRANSMITIR_TODASVENDAS",
    "ENVIAR_VENDAS_OFFLINE",
    "MARKA_MODO_OFFLINE",
    "tk_Conta_PagFor",
    "DATAULTIMAIMP",
    "HASH_ARQUIVO",
    "ATIVARWS",
    "WEBSERVICE",
    "LOGINWS",
    "SENHAWS",
    "CODIGOLOJA",
    "CODIGOREDEPBM",
    "DIRETORIOESCRITA",
    "DIRETORIOLEITURA",
    "PBM_DATA_INIT",
    "PBM_NSU",
    "FPOPULAR_PBM",
    "CREDITAR_DESCONTO_MARKA",
    "DADA_IMPORTACAO_NEXXERA",
    "ENDERECO_SERVER_PROSEGUR",
    "USUARIO_PROSEGUR",
    "SENHA_PROSEGUR",
    "LOGIN_FULLPOINTS",
    "SENHA_FULLPOINTS",
    "CONVENIO_FULLPOINTS",
    "TIMEOUT_FULLPOINTS",
    "tk_Conta_HubBancario",
    "tk_HubWebService",
    "PROCESSO_AUTOMATICO_NEXXERA",
    "tk_ObjectPro_Token",
    "tk_ObjectPro_URLRede",
    "tk_ObjectPro_Modelo",
    "tk_ObjectPro_Convenio",
    "tk_FcWs_Status",
    "tk_FcWs_EnderecoProducao",
    "tk_FcWs_EnderecoHomologacao",
    "tk_FcWs_AutorizadorProducao",
    "tk_FcWs_AutorizadorProdSenha",
    "tk_FcWs_AutorizadorProdUsuario",
    "tk_FcWs_EnderecoAtivo",
    "tk_FcWS_Usuario",
    "tk_FcWS_Senha",
    "ORIZON_URL_HOMOLOG",
    "ORIZON_URL_PROD",
    "ORIZON_TOKEN_HOMOLOG",
    "ORIZON_LOGIN_HOMOLOG",
    "ORIZON_SENHA_HOMOLOG",
    "ORIZON_TOKEN_PROD",
    "ORIZON_LOGIN_PROD",
    "ORIZON_SENHA_PROD",
};

// Seed of the default SiTEF password's cipher.
constexpr std::uint8_t kSementeSiTEF = 71;

// Certificate file prefix by integration number. Some prefixes differ from the stored name: 0
// gives NFSP while its name is NFP, and 22 gives FUNCIONALCARD without the underscore. Numbers
// without a case, such as 15 to 18 or 25 to 27, fall to INDEFINIDO. Number 1 never arrives here
// from GetPrefixoCertificado, which answers FCIA_POP itself.
const char* prefixoCertificado(int integracao) {
    switch (integracao) {
        case 0:
            return "NFSP";
        case 2:
            return "PHARMALINK";
        case 3:
            return "ASFAD";
        case 4:
            return "TEFDISCADO";
        case 5:
            return "TEFTECBAN";
        case 6:
            return "TEFDIRECAO";
        case 7:
            return "TEFSOTECH";
        case 8:
            return "TEFSITEF";
        case 9:
            return "TEFHIPERCARD";
        case 10:
            return "CONVDINCRED";
        case 11:
            return "CONVSYTEMFARMA";
        case 12:
            return "MANIPULACAO";
        case 13:
            return "NFS_E";
        case 14:
            return "DOMINIO";
        case 19:
            return "EBS";
        case 20:
            return "NOVARTIS";
        case 21:
            return "EPHARMA";
        case 22:
            return "FUNCIONALCARD";
        case 23:
            return "PREVSAUDE";
        case 24:
            return "VIDALINK";
        case 28:
            return "XAVIERCARD";
        case 33:
            return "PROSEGUR";
        case 34:
            return "FULLPOINTS";
        case 36:
            return "OBJECTPRO";
        default:
            return "INDEFINIDO";
    }
}

// The program folder's comunica subfolder with a trailing slash, so callers append a file name
// directly.
QString pastaComunica() {
    return QDir(Host_PastaPrograma()).filePath(QStringLiteral("comunica")) + u'/';
}

// The key's row: the session and the key kind are decoded from their names, and the value is read
// whole or, for a certificate, written out to its file.
// The integration and the key are kept by name; the value, a certificate's included, is read beside.
void leIntegracao(int canal, const QString& coluna, TReg_PARKEY& r) {
    // A session name that matches no integration's name or description raises the
    // GetIntegracaoType exception, which ends the row read.
    r.Integracao = GetIntegracaoType(LeituraCampos::Texto(canal, coluna));
}
void leChave(int canal, const QString& coluna, TReg_PARKEY& r) {
    // The key name must equal a kChaves entry exactly, or GetKeyType raises and the row read ends.
    r.Key = GetKeyType(LeituraCampos::Texto(canal, coluna));
}

// Maps the parkey columns to record fields. key_valor_key is left out on purpose:
// Move_SQL_toRecord reads it afterwards, once the key is known, as text or as a certificate file.
const MapaLinha::Tabela<TReg_PARKEY> kSessionKey{
    "parkey",
    {{"key_fg", "fg", MapaLinha::Forma::Inteiro, &TReg_PARKEY::Filial},
     {"key_usuario", "usuario", MapaLinha::Forma::Texto, &TReg_PARKEY::Usuario},
     {"key_session", "session", MapaLinha::Funcoes<TReg_PARKEY>{nullptr, leIntegracao}},
     {"key_key", "key", MapaLinha::Funcoes<TReg_PARKEY>{nullptr, leChave}}}};

}  // namespace

// The enumeration value indexes kChaves; a value of 128 or more raises instead of reading past the
// table.
QString GetKeyName(TKeySession key) {
    const int v = static_cast<int>(key);
    if (v >= kQtdeChaves) throw Exception(QStringLiteral("Erro em \"GetKeyName\": key desconhecido"));
    return QString::fromLatin1(kChaves[v]);
}

// Linear search over all 128 names; the index found becomes the enumeration value.
TKeySession GetKeyType(const QString& nome) {
    for (int v = 0; v < kQtdeChaves; ++v)
        if (nome == QLatin1String(kChaves[v])) return static_cast<TKeySession>(v);
    throw Exception(QStringLiteral("Erro em \"GetKeyName\": key desconhecido"));
}

QString GetIntegracaoName(TIntegracao integracao) {
    const int v = static_cast<int>(integracao);
    if (v >= kQtdeIntegracoes)
        throw Exception(QStringLiteral("Erro em \"GetIntegracaoName\": tipo de integração desconhecido"));
    // The stored form used in key_session, for example by Carrega's query.
    return QString::fromUtf8(kIntegracoes[v].nome);
}

QString GetIntegracaoDescription(TIntegracao integracao) {
    const int v = static_cast<int>(integracao);
    if (v >= kQtdeIntegracoes)
        throw Exception(
            QStringLiteral("Erro em \"GetIntegracaoDescription\": tipo de integração desconhecido"));
    return QString::fromUtf8(kIntegracoes[v].descricao);
}

// The first index whose name or description equals the text wins; for EBS both equal it at 19.
TIntegracao GetIntegracaoType(const QString& texto) {
    for (int v = 0; v < kQtdeIntegracoes; ++v)
        if (texto == QString::fromUtf8(kIntegracoes[v].nome) ||
            texto == QString::fromUtf8(kIntegracoes[v].descricao))
            return static_cast<TIntegracao>(v);
    throw Exception(QStringLiteral("Erro em \"GetIntegracaoType\": tipo de integração desconhecido"));
}

// The list is prepared through Free_CreateLista before any load, so Get_Lista and GetValorValue
// can run on a fresh object.
TClass_SessionKey::TClass_SessionKey(int canal) : TClass_Base(canal, QStringLiteral("TClass_SessionKey")) {
    ::Free_CreateLista(lista_, false);
}

// Only FCIA_POP depends on the key: CERTIF gives FPOPULAR_CERTIF and any other key gives FCIAPOP.
// Every other integration takes its prefix from the number alone, so two keys of one user share a
// file name.
QString TClass_SessionKey::GetPrefixoCertificado(TIntegracao integracao, TKeySession key) {
    if (integracao == TIntegracao::FCIA_POP)
        return key == TKeySession::CERTIF ? QStringLiteral("FPOPULAR_CERTIF") : QStringLiteral("FCIAPOP");
    return QString::fromLatin1(prefixoCertificado(static_cast<int>(integracao)));
}

QString TClass_SessionKey::GetArquivoCertificado(TIntegracao integracao, TKeySession key,
                                                 const QString& usuario) {
    // For example, integration TEFSITEF (8) and user 5 give the file TEFSITEF005.cer in the
    // comunica folder.
    return pastaComunica() + GetPrefixoCertificado(integracao, key) + Alinha_Str(usuario, 3, false) +
           QStringLiteral(".cer");
}

void TClass_SessionKey::Carrega_Lista_All(std::int32_t filial, TIntegracao integracao, QString& status) {
    // The branch number as text is never empty, so this load always filters by branch, including
    // branch 0.
    Carrega(QString::number(filial), integracao, false, status);
}

void TClass_SessionKey::Carrega_Lista_All(TIntegracao integracao, const QString& filial, QString& status) {
    // An empty branch text loads every branch of the integration, ordered by key_fg.
    Carrega(filial, integracao, true, status);
}

void TClass_SessionKey::Carrega(const QString& filialTexto, TIntegracao integracao, bool ordenado,
                                QString& status) {
    // Status starts as the default error and becomes empty or EOF only after the whole read, so an
    // exception that Protege catches leaves the error status.
    Protege(QStringLiteral("Carrega_Lista_All"), [&] {
        status = Status::kErroDefault;
        const bool comFilial = !filialTexto.isEmpty();
        // A non-numeric branch text raises through InteiroEstrito before the list is reset, so the
        // earlier list survives.
        const std::int32_t filial = comFilial ? LeituraCampos::InteiroEstrito(filialTexto) : 0;
        ::Free_CreateLista(lista_, false);
        const int c = Canal();
        const QString sessao = GetIntegracaoName(integracao);
        // Parameters are added in the order of their placeholders: branch, then session.
        if (!ordenado) {
            Envia_SQL(QStringLiteral("select * from parkey where key_fg=:fg and key_session=:session"));
            MapaLinha::Valores valores(c);
            valores.add(SQL_INTEIRO, QString::number(filial));
            valores.add(SQL_TEXTO, sessao);
        } else {
            // For example, TEFSITEF with branch text 3 sends key_session=:session and key_fg =
            // :key_fg order by key_fg, bound to TEFSITEF then 3; the branch is added only when it
            // is in the SQL.
            Envia_SQL(QStringLiteral("select * from parkey where key_session=:session") +
                      (comFilial ? QStringLiteral(" and key_fg = :key_fg") : QString()) +
                      QStringLiteral(" order by key_fg"));
            MapaLinha::Valores valores(c);
            valores.add(SQL_TEXTO, sessao);
            if (comFilial) valores.add(SQL_INTEIRO, QString::number(filial));
        }
        Exec_SQL(c, EXEC_ABRIR);
        for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
            TReg_PARKEY r;
            QString interno;
            // The per-row status is not used; a failing row read raises instead, and Protege ends
            // the whole load.
            Move_SQL_toRecord(r, interno);
            lista_->push_back(std::move(r));
        }
        // An empty result is reported as Status::kEof, not as an error.
        status = lista_->empty() ? Status::kEof : QString();
    });
}

void TClass_SessionKey::Move_SQL_toRecord(TReg_PARKEY& r, QString& status) {
    status = Status::kErroDefault;
    const int c = Canal();
    // Branch, user, integration and key are read first because Grava_Certificado needs all of them
    // to name the file.
    MapaLinha::le(c, kSessionKey, r, MapaLinha::Leitura::Estrita);
    // Only CERTIF rows go to a file. The value is then the file's path, or empty when the content
    // could not be written.
    r.Valor = r.Key == TKeySession::CERTIF ? Grava_Certificado(r)
                                           : LeituraCampos::TextoLongo(c, QStringLiteral("key_valor_key"));
    status.clear();
}

// Writes the stored certificate to its file; user 1 first clears the files of users 1 to 10.
QString TClass_SessionKey::Grava_Certificado(const TReg_PARKEY& r) {
    const QString arquivo = GetArquivoCertificado(r.Integracao, r.Key, r.Usuario);
    // The folder is made for every user: without it no certificate could be written.
    QDir().mkpath(pastaComunica());
    // Rows are handled in query order, so only certificate files of users 2 to 10 written after
    // user 1's row remain after this clearing.
    if (r.Usuario == QLatin1String("1"))
        for (int u = 1; u <= 10; ++u)
            QFile::remove(GetArquivoCertificado(r.Integracao, r.Key, QString::number(u)));
    // Ret_BLOBcfg writes the key_valor_key content to the file. An empty answer counts as failure:
    // it is reported by a message and the row keeps an empty value instead of raising.
    if (Ret_BLOBcfg(Canal(), QStringLiteral("key_valor_key"), arquivo).isEmpty()) {
        Mensagem(0, QStringLiteral("Erro ao obter arquivo contendo Certificado"), 0, 0);
        return QString();
    }
    return arquivo;
}

void TClass_SessionKey::Get_Lista(int indice, TReg_PARKEY& registro, QString& status) {
    Protege(QStringLiteral("Get_Lista"), [&] {
        if (!lista_) {
            status = QStringLiteral("Lista está vazia");
            return;
        }
        // Indexes are zero-based: with three rows, 0 to 2 pass and 3 gives "Indexador 3 inválido".
        if (indice < 0 || indice >= Get_QtdeLista()) {
            status = QStringLiteral("Indexador %1 inválido").arg(indice);
            return;
        }
        registro = lista_->at(static_cast<size_t>(indice));
        status.clear();
    });
}

void TClass_SessionKey::GetValorValue(TKeySession key, QString& valor) {
    Protege_ComPrefixo(QStringLiteral("Erro em \"GetValorValue\": "), [&] {
        valor.clear();
        // Rows are searched in load order, so when several branches or users hold the key, the
        // first one loaded answers.
        if (lista_)
            for (const TReg_PARKEY& r : *lista_)
                if (r.Key == key) {
                    valor = r.Valor;
                    return;
                }
        // Only SENHA_SITEF has a fallback; any other missing key answers an empty value. The
        // default comes from a host parameter passed through Criptografa_String with seed
        // kSementeSiTEF.
        if (key == TKeySession::SENHA_SITEF)
            valor = Criptografa_String(true, ParametrosHost::Texto(ParametroHost::SenhaPadraoSiTEF),
                                       kSementeSiTEF, true);
    });
}

void TClass_SessionKey::Free_CreatePtr(bool somenteLiberar) {
    // somenteLiberar is passed unchanged to Free_CreateLista, under Protege with the method's
    // name.
    Protege(QStringLiteral("Free_CreatePtr"), [&] { ::Free_CreateLista(lista_, somenteLiberar); });
}

bool isCaracterControle(std::uint8_t processo) {
    // Every process number not listed, 0 included, answers false.
    switch (processo) {
        case 33:
        case 34:
        case 39:
        case 58:
        case 68:
        case 79:
            return true;
        default:
            return false;
    }
}
