/*
 * Wraps a loyalty partner's dynamic library together with the loyalty log tables of sales (vdafdl
 * for the sale row, vdafdl1 for its item rows). The constructor works only when the logged branch
 * has settings for the integration. It then loads the library, fills login_, config_ and debug_
 * from the branch's session keys, and calls the library's create entry; criado_ turns true only
 * when all of these succeed. NovaCapa, AddItem and EstornaVenda call library entries only when
 * criado_ is true and the library is loaded. The vdafdl methods run SQL on the object's channel;
 * Consulta_VDAFDL keeps the row found in linha_, which Get_Reg_VDAFDL then hands out.
 */
#include "payments/uClass_Fide_Marka.h"

#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Chaves.h"
#include "framework/UtilDLL_Mensagem.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_SessionKey.h"
#include "payments/ConsultaLinhas.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QString kDll = QStringLiteral("QuorFide_Marka.dll");

// Resets every short string of a fixed-size array to an empty one; N is deduced from the array, so
// each record's Textos is cleared whatever its length.
template <std::size_t N>
void limpa(ShortString (&textos)[N]) {
    for (ShortString& t : textos) t = ShortString();
}

// Looks a setting up by name in the key list already loaded into chaves, converting the name to a
// key type first; chaves must have been filled by Carrega_Lista_All beforehand.
QString valor(TClass_SessionKey& chaves, const char* nome) {
    QString v;
    chaves.GetValorValue(GetKeyType(QString::fromLatin1(nome)), v);
    return v;
}

// Only the exact text "1" gives 1; "0", an empty value, "true" or " 1" all give 0.
std::uint8_t flag(TClass_SessionKey& chaves, const char* nome) {
    return valor(chaves, nome) == QLatin1String("1") ? 1 : 0;
}

// The row's key as the log tables bind it: branch, number, type code, series.
void ligaChave(MapaLinha::Valores& v, const TReg_ChaveNotaVenda& c) {
    // Values are bound in the order their placeholders appear in each statement, so this fixed
    // order fg, nota, tipo, serie suits every vdafdl and vdafdl1 statement here; the estlct2v
    // query puts tipo before nota and binds its own values.
    v.inteiro(c.FG);
    v.inteiro(c.Nota);
    v.inteiro(TClass_Venda::Get_NumTipo(c.Operacao));
    v.texto(c.Serie);
}

// The log row: the operation strictly, the rest leniently (a date that is none as the null date, a
// status that is no number as 0); the sale's key under its own prefix.
using MapaLinha::Forma;
using F = TReg_VDAFDL;
// Used for the two status columns, so a status that is not a number reads as 0 instead of failing
// the row.
const MapaLinha::SeNaoNumero kZero{0};
const MapaLinha::Tabela<F> kVdafdl{
    "vdafdl",
    {{"fdl_id_venda", "", Forma::Texto, &F::IdVenda},
     {"fdl_operacao", "", Forma::Inteiro, &F::Operacao, MapaLinha::NumeroEstrito{}},
     {"fdl_cartao", "", Forma::Texto, &F::Cartao},
     {"fdl_vlr_credito", "", Forma::Dec4, &F::VlrCredito, MapaLinha::SeVazio{0}},
     {"fdl_vlr_resgate", "", Forma::Dec4, &F::VlrResgate, MapaLinha::SeVazio{0}},
     {"fdl_data", "", Forma::Data, &F::Data, MapaLinha::DataGuardada{}},
     {"fdl_hora", "", Forma::Texto, &F::Hora},
     {"fdl_status_sistema", "", Forma::Inteiro, &F::StatusSistema, kZero},
     {"fdl_status_marka", "", Forma::Inteiro, &F::StatusMarka, kZero},
     {"fdl_terminal", "", Forma::Texto, &F::Terminal}}};
// Le_ChaveNota and Acrescenta_ChaveNota use this prefix to build the key columns (fdl_keyvda_fg,
// fdl_keyvda_nota and so on) that the SQL below filters on, because kVdafdl itself maps no key
// columns.
const QString kPrefixoChave = QStringLiteral("fdl_keyvda_");
// The points of one item of a logged sale (vdafdl1), an empty amount as 0.
const MapaLinha::Tabela<F> kPontosItem{
    "vdafdl1",
    {{"fdl_vlr_credito", "", Forma::Dec4, &F::VlrCredito, MapaLinha::SeVazio{0}},
     {"fdl_vlr_resgate", "", Forma::Dec4, &F::VlrResgate, MapaLinha::SeVazio{0}}}};

}  // namespace

void Init_Reg_NovaCapa(TReg_NovaCapa& capa) {
    limpa(capa.Textos);
}

void Init_Reg_AddItem(TReg_AddItem& item) {
    limpa(item.Textos);
}

void Init_Reg_LoginInfo(TReg_LoginInfo& login) {
    limpa(login.Textos);
}

void Init_Reg_ProxyFilial(TReg_ProxyParceiro& proxy) {
    // Value-initialises the whole record, including the port, whereas the other Init functions
    // clear only the texts.
    proxy = TReg_ProxyParceiro();
}

void Set_TextoParceiro(ShortString& campo, const QString& texto) {
    // The text is cut to 255 characters before encoding; Windows-1252 uses one byte per character,
    // so the stored bytes number at most 255.
    campo.set(Win1252::encode(texto.left(255)));
}

QString Get_TextoParceiro(const ShortString& campo) {
    return Win1252::decode(campo.bytes());
}

TReg_ProxyParceiro Get_ProxyParceiro() {
    TReg_ProxyParceiro proxy;
    TReg_ProxyFilial lido;
    TClass_Filial(1).Get_ProxyFilial(ParametrosHost::FilialLogada(), lido);
    // With no proxy host for the branch, the default record goes back with port and texts
    // untouched, and the library receives an empty proxy.
    if (lido.Host.isEmpty()) return proxy;
    Set_TextoParceiro(proxy.Host, lido.Host);
    proxy.Porta = lido.Porta;
    Set_TextoParceiro(proxy.Usuario, lido.Usuario);
    Set_TextoParceiro(proxy.Senha, lido.Senha);
    return proxy;
}

TClass_Fide_Marka::TClass_Fide_Marka(int canal, std::uint8_t chamador)
    : TClass_Base(canal, QStringLiteral("TClass_Fide_Marka")) {
    // Any exception from Criar is handled by Protege under the label "Create;", so a failed load
    // leaves an object whose isCriado() is false.
    Protege(QStringLiteral("Create;"), [&] { Criar(chamador); });
}

void TClass_Fide_Marka::Criar(std::uint8_t chamador) {
    // Cleared first so that every early return or throw below leaves the object marked as not
    // created.
    criado_ = false;
    Init_Reg_LoginInfo(login_);
    // A branch without the integration gets an object that loads nothing; every library call then
    // returns at once.
    if (!isConfigurado()) return;
    biblioteca_.Carregar(kDll, true);
    if (!biblioteca_.Carregada())
        throw Exception(QStringLiteral("Falha carregando o módulo QuorFide_Marka.dll."));
    TReg_ProxyParceiro proxy = Get_ProxyParceiro();
    // Must run before the create call: it fills config_ and debug_, and both are passed to
    // QuorFideCreateObj.
    Carregar_Reg_LoginInfo(ParametrosHost::FilialLogada(), chamador);
    const auto criar = biblioteca_.Entrada<TQuorFideCreateObj>("QuorFideCreateObj");
    if (!criar)
        throw Exception(
            QStringLiteral("Falha obtendo o endereço do processo QuorFideCreateObj em QuorFide_Marka.dll."));
    // The library receives config_ by address, so config_ must stay a member of this object rather
    // than a local.
    if (!criar(proxy, chamador, &config_, debug_ ? 1 : 0))
        throw Exception(
            QStringLiteral("Falha na execução do processo QuorFideCreateObj em QuorFide_Marka.dll."));
    criado_ = true;
}

TClass_Fide_Marka::~TClass_Fide_Marka() {
    // A library found loaded belongs to its loader: its object is not freed here either.
    if (!biblioteca_.Propria()) return;
    try {
        // The free entry is called while the library is still loaded, and anything it throws is
        // swallowed so that the library is still unloaded.
        if (const auto liberar = biblioteca_.Entrada<TQuorFideFreeObj>("QuorFideFreeObj")) liberar();
    } catch (...) {
    }
    biblioteca_.Descarregar();
}

void TClass_Fide_Marka::Carregar_Reg_LoginInfo(int filial, std::uint8_t chamador) {
    Protege(QStringLiteral("Carregar_Reg_LoginInfo"), [&] {
        TClass_SessionKey chaves(1);
        QString status;
        chaves.Carrega_Lista_All(filial, GetIntegracaoType(QStringLiteral("MARKA")), status);
        // A non-empty load status leaves login_ as Criar cleared it and config_, modelo_ and
        // debug_ unchanged.
        if (!status.isEmpty()) return;
        Set_TextoParceiro(login_.Textos[0], valor(chaves, "USUARIO"));
        Set_TextoParceiro(login_.Textos[1], valor(chaves, "SENHA"));
        Set_TextoParceiro(login_.Textos[2], valor(chaves, "ID_LOJA_MARKA"));
        // Terminal identity: computer name, then volume serial, then "Auto" when chamador is 10;
        // for example "PC01", "ABCD1234" and caller 10 give "PC01ABCD1234Auto".
        Set_TextoParceiro(login_.Textos[3], Nome_Computador() + Get_SerialVolume() +
                                                (chamador == 10 ? QStringLiteral("Auto") : QString()));
        Set_TextoParceiro(login_.Textos[4], valor(chaves, "ID_BD_MARKA"));
        // A missing or non-numeric MARKA_MODELO gives 0, and the number is kept in 8 bits, so 300
        // would be stored as 44.
        modelo_ = static_cast<std::uint8_t>(LeituraCampos::InteiroOuPadrao(valor(chaves, "MARKA_MODELO"), 0));
        const QString ws = valor(chaves, "MARKA_WEBSERVICE");
        Set_TextoParceiro(config_.WebService, ws.isEmpty() ? Marka::kWebServicePadrao : ws);
        config_.FidelizarNaVenda = flag(chaves, "MARKA_FIDELIZARNAVENDA");
        config_.ExibirSaldo = flag(chaves, "EXIBIR_SALDO_MARKA");
        config_.SolicitarColaborador = flag(chaves, "MARKA_SOLICITAR_COLABORADOR");
        config_.TransmitirTodasVendas = flag(chaves, "MARKA_TRANSMITIR_TODASVENDAS");
        config_.EnviarVendasOffline = flag(chaves, "ENVIAR_VENDAS_OFFLINE");
        debug_ = flag(chaves, "DEBUG") == 1;
    });
}

// Reads the logged branch's keys, not a given branch's, and is true only when the load reports no
// status and at least one key exists.
bool TClass_Fide_Marka::isConfigurado() {
    return Protege(QStringLiteral("isConfigurado"), [&] {
        TClass_SessionKey chaves(1);
        QString status;
        chaves.Carrega_Lista_All(ParametrosHost::FilialLogada(), GetIntegracaoType(QStringLiteral("MARKA")),
                                 status);
        return status.isEmpty() && chaves.Get_QtdeLista() > 0;
    });
}

// A header or an item handed to the library; a missing entry is shown and the reply stays.
template <typename F, typename R>
void TClass_Fide_Marka::Enviar(const QString& entrada, const R& registro, QString& resposta) {
    Protege(entrada, [&] {
        // A call made before creation does nothing, and the caller's resposta keeps whatever it
        // held.
        if (!criado_ || !biblioteca_.Carregada()) return;
        // The entry's exported name is the same text as the Protege label, so NovaCapa and AddItem
        // each pass the name of their own export.
        const auto chamar = biblioteca_.Entrada<F>(entrada.toLatin1().constData());
        if (!chamar) {
            Msg(QStringLiteral("Função %1 não localizada.").arg(entrada),
                QStringLiteral("Erro em TClass_Fide_Marka.") + entrada);
            return;
        }
        // The library writes its reply into this fresh short string through the pointer; it is
        // then decoded from Windows-1252.
        ShortString r;
        chamar(&r, registro);
        resposta = Get_TextoParceiro(r);
    });
}

void TClass_Fide_Marka::NovaCapa(const TReg_NovaCapa& capa, QString& resposta) {
    Enviar<TMarkaNovaCapa>(QStringLiteral("NovaCapa"), capa, resposta);
}

void TClass_Fide_Marka::AddItem(const TReg_AddItem& item, QString& resposta) {
    Enviar<TMarkaAddItem>(QStringLiteral("AddItem"), item, resposta);
}

void TClass_Fide_Marka::EstornaVenda(TReg_EstornaVenda& resposta, QString& status) {
    // Starts as the default error, so an entry that cannot be found leaves this status after its
    // message is shown.
    status = Status::kErroDefault;
    try {
        if (!criado_ || !biblioteca_.Carregada()) {
            status = QStringLiteral(
                "A Marka Fidelidade não está disponível neste computador: o estorno não foi enviado.");
            return;
        }
        const auto chamar = biblioteca_.Entrada<TMarkaEstornaVenda>("EstornaVenda");
        if (!chamar) {
            Msg(QStringLiteral("Função EstornaVenda não localizada."),
                QStringLiteral("Erro em TClass_Fide_Marka.EstornaVenda"));
            return;
        }
        // Zeroed before the call, and login_ is the only input; the full record is copied back to
        // the caller whatever the outcome.
        TReg_EstornaVenda r{};
        chamar(&r, login_);
        resposta = r;
        // The result text is read from the seventeenth text; "OK" becomes an empty status, and any
        // other text, such as Marka::kProsseguir, passes through unchanged.
        const QString resultado = Get_TextoParceiro(r.Textos[16]);
        // A reversal is done only when the programme says so: an empty answer is no confirmation.
        if (resultado.isEmpty())
            status = QStringLiteral("A Marka Fidelidade não confirmou o estorno da venda.");
        else
            status = resultado == QLatin1String("OK") ? QString() : resultado;
    } catch (const std::exception& e) {
        // Runs without Protege, so library and runtime errors reach the caller only through
        // status.
        status = QString::fromUtf8(e.what());
    }
}

void TClass_Fide_Marka::Consulta_VDAFDL(const TReg_ChaveNotaVenda& chave, QString& status) {
    Protege(QStringLiteral("Consulta_VDAFDL"), [&] {
        const int c = Canal();
        const bool achou = ConsultaLinhas::Abre(
            c,
            QStringLiteral("select * from vdafdl where fdl_keyvda_fg = :fg and fdl_keyvda_nota = :nota and "
                           "fdl_keyvda_tipo = :tipo and fdl_keyvda_serie = :serie and fdl_operacao = :op"),
            [&](MapaLinha::Valores& v) {
                ligaChave(v, chave);
                // Operation 0, so only the sale row is looked up and never its reversal.
                v.inteiro(0);
            });
        if (!achou) {
            // When no row is found, linha_ keeps the row from any earlier query.
            status = Status::kEof;
            return;
        }
        // Reads the row the opened query is positioned on.
        Ler_Linha();
        status.clear();
    });
}

void TClass_Fide_Marka::Ler_Linha() {
    const int c = Canal();
    // Reset first so that fields the lenient read leaves alone do not carry over from an earlier
    // row.
    linha_ = TReg_VDAFDL();
    MapaLinha::le(c, kVdafdl, linha_, MapaLinha::Leitura::Branda);
    linha_.Chave = TClass_Venda::Le_ChaveNota(c, kPrefixoChave);
}

void TClass_Fide_Marka::Excluir_VDAFDL(const TReg_VDAFDL& linha, QString& status) {
    Protege(QStringLiteral("Excluir_VDAFDL"), [&] {
        // Both deletes bind id, operation and then the key; the item table names its key columns
        // without the keyvda prefix.
        const auto exclui = [&](const QString& sql) {
            Envia_SQL(sql);
            MapaLinha::Valores v(Canal());
            v.texto(linha.IdVenda);
            v.inteiro(linha.Operacao);
            ligaChave(v, linha.Chave);
            Exec_SQL(Canal(), EXEC_EXECUTAR);
        };
        // Item rows are removed before their header row.
        exclui(
            QStringLiteral("delete from vdafdl1 where fdl_id_venda = :id_venda and fdl_operacao = :op and "
                           "fdl_fg = :fg and fdl_nota = :nota and fdl_tipo = :tipo and fdl_serie = :serie"));
        exclui(
            QStringLiteral("delete from vdafdl where fdl_id_venda = :id_venda and fdl_operacao = :op and "
                           "fdl_keyvda_fg = :fg and fdl_keyvda_nota = :nota and fdl_keyvda_tipo = :tipo and "
                           "fdl_keyvda_serie = :serie"));
        // Reached only when both deletes have run.
        status.clear();
    });
}

void TClass_Fide_Marka::Gravar_VDAFDL(const TReg_VDAFDL& linha, QString& status) {
    Protege(QStringLiteral("Gravar_VDAFDL"), [&] {
        QString ignorado;
        // The row's item rows in vdafdl1 are deleted along with the header, and only the header is
        // inserted again, so the caller must rewrite the item rows.
        Excluir_VDAFDL(linha, ignorado);
        MapaLinha::Linha l = MapaLinha::linha(kVdafdl, linha);
        TClass_Venda::Acrescenta_ChaveNota(l, kPrefixoChave, linha.Chave);
        l.insere(Canal());
        status.clear();
    });
}

void TClass_Fide_Marka::Atualizar_VDAFDL_StatusSistema(const TReg_VDAFDL& linha, std::uint8_t valor,
                                                       QString& status) {
    Protege(QStringLiteral("Atualizar_VDAFDL_StatusSistema"), [&] {
        Envia_SQL(QStringLiteral(
            "update vdafdl set fdl_status_sistema = :status_sistema where fdl_operacao = :op and "
            "fdl_id_venda = "
            ":id_venda and fdl_keyvda_fg = :fg and fdl_keyvda_nota = :nota and fdl_keyvda_tipo = :tipo and "
            "fdl_keyvda_serie = :serie"));
        MapaLinha::Valores v(Canal());
        // Bound first because :status_sistema comes first in the statement.
        v.inteiro(valor);
        v.inteiro(linha.Operacao);
        v.texto(linha.IdVenda);
        ligaChave(v, linha.Chave);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
        status.clear();
    });
}

void TClass_Fide_Marka::Get_Pontos_Produto_Estorno(const TReg_ChaveNotaVenda& chave, int seqItem,
                                                   QString& status, Currency& credito, Currency& resgate,
                                                   int qtdeRetorno, const QString& idVenda) {
    Protege(QStringLiteral("Get_Pontos_Produto_Estorno"), [&] {
        // Shares are zeroed and status set to the default error before any read, so each failed
        // step leaves zero shares.
        status = Status::kErroDefault;
        credito = resgate = Currency();
        const int c = Canal();
        const bool item = ConsultaLinhas::Abre(
            c,
            QStringLiteral(
                "select lct_qtde from estlct2v where  lct_fg = :lct_fg and lct_tipo = :lct_tipo and "
                "lct_nota = :lct_nota and lct_serie = :lct_serie and lct_seq = :lct_seq"),
            [&](MapaLinha::Valores& v) {
                v.inteiro(chave.FG);
                v.inteiro(TClass_Venda::Get_NumTipo(chave.Operacao));
                v.inteiro(chave.Nota);
                v.texto(chave.Serie);
                v.inteiro(seqItem);
            });
        if (!item) {
            status = Status::kEof;
            return;
        }
        // The quantity of the item that was sold, the divisor of the share below.
        const int vendida = LeituraCampos::Inteiro(c, QStringLiteral("lct_qtde"));
        const bool pontos = ConsultaLinhas::Abre(
            c,
            QStringLiteral("select fdl_vlr_credito, fdl_vlr_resgate from vdafdl1 where  fdl_id_venda = "
                           ":fdl_id_venda and fdl_operacao = :op and fdl_fg = :fg and fdl_nota = :nota and  "
                           "fdl_tipo = :tipo and fdl_serie = :serie and fdl_seq_item = :fdl_seq_item"),
            [&](MapaLinha::Valores& v) {
                v.texto(idVenda);
                // Operation 0 selects the points the sale earned, not those of a reversal.
                v.inteiro(0);
                ligaChave(v, chave);
                v.inteiro(seqItem);
            });
        if (!pontos) {
            status = Status::kEof;
            return;
        }
        // A sale item without units has no share to take back (and nothing to divide by).
        if (vendida > 0) {
            TReg_VDAFDL item;
            // Read strictly, unlike Ler_Linha; the table itself turns an empty amount into 0.
            MapaLinha::le(c, kPontosItem, item, MapaLinha::Leitura::Estrita);
            // Multiplying before dividing keeps precision: a credit of 10 with 3 units sold and 1
            // returned gives 10 × 1 / 3 = 3.3333, where dividing first would compute on 10 / 3.
            credito = item.VlrCredito * qtdeRetorno / vendida;
            resgate = item.VlrResgate * qtdeRetorno / vendida;
        }
        status.clear();
    });
}

QString TClass_Fide_Marka::isNSUFree() const {
    return Protege(QStringLiteral("isNSUFree"), [&] {
        // Always 50 characters: "PC01" becomes "PC01" followed by 36 spaces, and a longer serial
        // is cut to its first 10 characters.
        return Nome_Computador().left(40).leftJustified(40, u' ') +
               Get_SerialVolume().left(10).leftJustified(10, u' ');
    });
}

void TClass_Fide_Marka::Msg(const QString& texto, const QString& titulo) const {
    Protege(QStringLiteral("Msg"), [&] { Mensagem_Titulo(texto, 0, titulo); });
}
