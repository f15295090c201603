// Transfer notes: counters, header validation and posting with the central-server check, and the
// header read back. Nothing here begins or ends a transaction: the caller's transaction holds the
// counter rows and undoes everything on failure.
#include "documents/ChaveNota.h"
#include "documents/LinhaNota.h"
#include "documents/PedidoCentral.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_NSUKV7.h"
#include "masterdata/uClass_Nsu_Contabil.h"
#include "platform/host/dk_cmyf.h"

namespace {

using T = TipoOperacaoTransf;

constexpr int kPendenciaContabil = 400;
// KV7 operations: the customer, a transfer-side note, an NF-e entry adjustment.
constexpr int kOperKV7Cliente = 42;
constexpr int kOperKV7Transferencia = 25;
constexpr int kOperKV7AjusteEntrada = 44;

const QString kMsgNFe = QStringLiteral("Para o sequenciamento de NF-e deve-se utilizar Class_Venda");

QString faltaInformar(const QString& rotulo) {
    return QStringLiteral("Falta informar %1").arg(rotulo);
}

bool isAjusteOuICMS(T tipo) {
    const int n = static_cast<int>(tipo);
    return n >= 11 && n <= 14;
}

// The counter column and table of a kind without the series switch.
struct Contador {
    const char* tabela;
    const char* coluna;
    int indice;  // of its kept statement texts
};
Contador contadorDe(T tipo) {
    return tipo == T::Transferencia ? Contador{"scfseq2", "seq_ult_transf", 0}
                                    : Contador{"scfseq", "seq_ult_nota_mu", 1};
}

// A counter's statements, made on its first note and sent as they are after (a kept text also
// finds its mould by address in the host library).
struct TextosContador {
    QString leitura;
    QString atualizacao;
};
TextosContador& textosDe(const Contador& c) {
    static TextosContador textos[2];
    return textos[c.indice];
}

// The branch's row of the counter.
MapaLinha::Linha linhaContador(const Contador& c, int filial, int numero) {
    MapaLinha::Linha l(QLatin1String(c.tabela));
    l.inteiro("seq_fg", "fg", filial).chave().inteiro(QLatin1String(c.coluna), "ult", numero);
    return l;
}

// The header's columns that are written and read as the record holds them (the issue date as stored,
// day 0 kept; the cancellation date kept as text); the rest (kind, series, codes, freight kind) are
// converted on the way, and the ICMS bands have their own table.
using MapaLinha::Forma;
using MapaLinha::SeVazio;
using CapaT = TReg_ESTLCT1t;
const MapaLinha::Tabela<CapaT> kCapaTransf{
    "estlct1t",
    {{"lct_fg", "fg", Forma::Inteiro, static_cast<std::int32_t CapaT::*>(&CapaT::FG)},
     {"lct_nota", "nota", Forma::Inteiro, static_cast<std::int32_t CapaT::*>(&CapaT::Nota)},
     {"lct_cod_vend", "cod_vend", Forma::Inteiro, &CapaT::Vendedor},
     {"lct_nat_oper", "natoper", Forma::Inteiro, &CapaT::NaturezaOperacao, SeVazio{0}},
     {"lct_vlr_nota", "vlrnota", Forma::Dec2, &CapaT::ValorNota, SeVazio{0}},
     {"lct_cmv", "cmv", Forma::Dec2, &CapaT::CMV, SeVazio{0}},
     {"lct_nao_tributado", "nao_tributado", Forma::Dec2, &CapaT::NaoTributado, SeVazio{0}},
     {"lct_isento", "isento", Forma::Dec2, &CapaT::Isento, SeVazio{0}},
     {"lct_suspenso", "suspenso", Forma::Dec2, &CapaT::Suspenso, SeVazio{0}},
     {"lct_subst_trib", "subst_trib", Forma::Dec2, &CapaT::SubstTributaria, SeVazio{0}},
     {"lct_usuario", "usuario", Forma::Texto, &CapaT::Usuario},
     {"lct_hora", "hora", Forma::Texto, &CapaT::Hora},
     {"lct_grupo", "grupo", Forma::Inteiro, &CapaT::Grupo, SeVazio{0}},
     {"lct_conta", "conta", Forma::Inteiro, &CapaT::Conta, SeVazio{0}},
     {"lct_fg_orig", "fg_orig", Forma::Inteiro, &CapaT::FGOrigem, SeVazio{0}},
     {"lct_vlr_frete", "vlrfrete", Forma::Dec4, &CapaT::ValorFrete, SeVazio{0}},
     {"lct_dt_emissao", "dt_emissao", Forma::Data, &CapaT::DataEmissao, MapaLinha::DataGuardada{}},
     {"lct_dt_cancel", "dtcancel", Forma::Data, &CapaT::DataCancelamento}}};

// The header's columns read back as stored: the codes kept as text, the requester, and a document
// kind that is empty as 0. Written in their own forms, hence apart.
const MapaLinha::Tabela<CapaT> kCapaTransfLida{
    "estlct1t",
    {{"lct_empresa", "empresa", Forma::Texto, &CapaT::Empresa},
     {"lct_cod_cliente", "cliente", Forma::Texto, &CapaT::Cliente},
     {"lct_solicitante", "solicitante", Forma::Texto, &CapaT::Solicitante},
     {"lct_td", "td", Forma::Inteiro, &CapaT::TD, SeVazio{0}}}};

TTipoSequencia serieDe(T tipo) {
    return tipo == T::Transferencia ? TTipoSequencia::NFMNLTRN_S : TTipoSequencia::NFMODUN_S;
}

}  // namespace

// ---- counters -----------------------------------------------------------------------------------

int TClass_Transferencia::Get_SequenciaLcto_NoTransaction(int filial, TipoOperacaoTransf tipo,
                                                          TClass_Filial* objFilial, const QString& serie) {
    return Protege(QStringLiteral("Get_SequenciaLcto_NoTransaction"), [&]() -> int {
        if (tipo == T::TransferenciaNFe) throw Exception(kMsgNFe);
        if (tipo != T::Transferencia && tipo != T::TransferenciaMod01) return 0;
        if (serieNaChave_) {
            if (!objFilial) throw Exception(QStringLiteral("Objeto da filial não informado"));
            // A series without its row starts at 1; the row is written first so that its lock
            // serialises the terminals (a lock on a missing row does not).
            objFilial->Cria_SeqProxNF({filial, serieDe(tipo), serie});
            const int numero = objFilial->Get_SeqProxNF_Serie(filial, serieDe(tipo), serie, true);
            return numero < 1 ? 1 : numero;
        }
        const Contador c = contadorDe(tipo);
        // Without a row nothing would be locked and the counter would never advance: the row is
        // created, or when it exists locked exclusively, and its number read back by the same
        // statement. A locking read of a missing row locks only the gap, and two terminals
        // inserting it then deadlock; an "insert ignore" takes a shared lock that deadlocks the
        // same way at the read.
        QString& leitura = textosDe(c).leitura;
        if (leitura.isEmpty())
            leitura = QStringLiteral(
                          "insert into %1 (seq_fg, %2) values (:fg, 1) on duplicate key update "
                          "seq_fg=seq_fg returning %2")
                          .arg(QLatin1String(c.tabela), QLatin1String(c.coluna));
        Envia_SQL(leitura);
        MapaLinha::Valores(Canal()).inteiro(filial);
        Exec_SQL(Canal(), EXEC_ABRIR);
        const QString lido =
            Exec_SQL(Canal(), EXEC_EOF) ? QString() : LeituraCampos::Texto(Canal(), QLatin1String(c.coluna));
        const int numero = LeituraCampos::InteiroOuPadrao(lido.isEmpty() ? QStringLiteral("1") : lido, 1);
        return numero < 1 ? 1 : numero;
    });
}

void TClass_Transferencia::Set_SequenciaLcto_NoTransaction(int filial, TipoOperacaoTransf tipo,
                                                           QString& status, TClass_Filial* objFilial,
                                                           const QString& serie, int numero) {
    Protege(QStringLiteral("Set_SequenciaLcto_NoTransaction"), [&] {
        if (tipo == T::TransferenciaNFe) throw Exception(kMsgNFe);
        if (tipo != T::Transferencia && tipo != T::TransferenciaMod01)
            throw Exception(QStringLiteral("Erro em Set_SequenciaLcto_NoTransaction - Operacao invalida"));
        if (serieNaChave_) {
            if (!objFilial) throw Exception(QStringLiteral("Objeto da filial não informado"));
            QString st;
            objFilial->Set_SeqProxNF({filial, serieDe(tipo), serie}, numero, st);
            if (!st.isEmpty())
                throw Exception(QStringLiteral("Erro em Set_SequenciaLcto_NoTransaction.set_sequence_NF ") +
                                st);
        } else {
            const Contador c = contadorDe(tipo);
            const MapaLinha::Linha linha = linhaContador(c, filial, numero);
            linha.atualiza(Canal(), textosDe(c).atualizacao);
            // A branch without its counter row: storing nothing would hand the same number out again.
            if (Get_LastColunas_Afetadas(Canal()) == 0) linha.insere(Canal());
        }
        status.clear();
    });
}

// ---- header -------------------------------------------------------------------------------------

void TClass_Transferencia::Valida_InformacaoCapa(const TReg_ESTLCT1t& capa, QString& status) const {
    const bool semValorVendedor = isAjusteOuICMS(capa.Tipo);
    if (capa.FG <= 0)
        status = faltaInformar(QStringLiteral("FILIAL"));
    else if (capa.Nota <= 0)
        status = faltaInformar(QStringLiteral("NOTA"));
    else if (capa.ValorNota <= Currency() && !semValorVendedor)
        status = faltaInformar(QStringLiteral("VALOR DA NOTA"));
    else if (capa.DataCancelamento.trimmed().isEmpty() && capa.Cancelada)
        status = faltaInformar(QStringLiteral("DATA DE CANCELAMENTO"));
    else if (capa.FGOrigem <= 0)
        status = faltaInformar(QStringLiteral("FILIAL ORIGEM"));
    else if (capa.Nota > 99999999)
        status = QStringLiteral("Número da nota está maior que 8 caracteres");
    else if (capa.Vendedor <= 0 && !semValorVendedor)
        status = faltaInformar(QStringLiteral("VENDEDOR"));
    else
        status.clear();
}

QString TClass_Transferencia::Get_ChaveWEB(const TReg_ChaveTransf& chave) const {
    QString texto;
    texto.reserve(24 + (serieNaChave_ ? chave.Serie.size() + 3 : 0));
    texto += QLatin1String("TRN");
    ChaveNota::AcrescentaPreenchido(texto, chave.FG, 4);
    ChaveNota::AcrescentaPreenchido(texto, chave.Nota, 10);
    ChaveNota::AcrescentaPreenchido(texto, Get_NumTipo(chave.Tipo), 2);
    if (serieNaChave_) texto += chave.Serie.leftJustified(3, QLatin1Char(' '));
    return texto;
}

QString TClass_Transferencia::FindNotaEmBranco_byWEB(const TReg_ChaveTransf& chave,
                                                     const QString& flag) const {
    switch (chave.Tipo) {
        case T::TransferenciaNFe:
        case T::OutrasSaidasNFe:
        case T::FidelidadeNFe:
        case T::TransferenciaICMSNFe:
            return QString();
        default:
            break;
    }
    QString consulta;
    consulta.reserve(112 + (serieNaChave_ ? 2 * chave.Serie.size() : 0));
    consulta += QLatin1String("select lct_fg from estlct1t where lct_fg=");
    ChaveNota::AcrescentaPreenchido(consulta, chave.FG);
    consulta += QLatin1String(" and lct_nota=");
    ChaveNota::AcrescentaPreenchido(consulta, chave.Nota);
    consulta += QLatin1String(" and lct_tipo=");
    ChaveNota::AcrescentaPreenchido(consulta, Get_NumTipo(chave.Tipo));
    if (serieNaChave_) {
        // The server runs this text: a quote or backslash in the series must stay inside the literal.
        QString serie = chave.Serie;
        serie.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('"'), QLatin1String("\\\""));
        consulta += QStringLiteral(" and lct_serie=\"") + serie + QLatin1Char('"');
    }
    const PedidoCentral::Campos campos = {
        {QStringLiteral("idfgfisica"), QString::number(ParametrosHost::FilialFisica())},
        {QStringLiteral("idfglogada"), QString::number(ParametrosHost::FilialLogada())},
        {QStringLiteral("idoperacao"), QString::number(14)},
        {QStringLiteral("parametro1"), consulta},
        {QStringLiteral("parametro2"), flag},
        {QStringLiteral("parametro3"), Get_ChaveWEB(chave)},
        {QStringLiteral("idusuariologado"), ParametrosHost::UsuarioLogado()},
    };
    const QString resposta = PedidoCentral::Enviar(campos, QStringLiteral("FindNotaEmBranco_byWEB"));
    return PedidoCentral::Interpreta(
        resposta, "REC_N_EXIST", "REC_FOUND",
        [&] {
            return QStringLiteral("Registro ja localizado no servidor central(WEB). Filial %1 nota %2")
                .arg(chave.FG)
                .arg(chave.Nota);
        },
        "REC_LOCK:", chave.Nota);
}

// True, with the message in `status`, when the header's key is already taken.
bool TClass_Transferencia::Nota_JaLancada(const TReg_ESTLCT1t& capa, QString& status) {
    QString sql = QStringLiteral(
        "select lct_fg, lct_tipo, lct_dt_emissao, lct_nota from estlct1t where lct_nota=:nota and "
        "lct_tipo=:tipo and lct_fg=:fg ");
    if (serieNaChave_) sql += QStringLiteral(" and lct_serie=:serie");
    Envia_SQL(sql);
    MapaLinha::Valores v(Canal());
    v.inteiro(capa.Nota);
    v.inteiro(tipoAtual_);
    v.inteiro(capa.FG);
    if (serieNaChave_) v.texto(capa.Serie);
    Exec_SQL(Canal(), EXEC_ABRIR);
    if (!Exec_SQL(Canal(), EXEC_EOF)) {
        status = QStringLiteral("Nota já Lançada em ") +
                 LeituraCampos::Texto(Canal(), QStringLiteral("lct_dt_emissao"));
        return true;
    }
    return false;
}

void TClass_Transferencia::Lancar_CapaNota_Fiscal(const TReg_ESTLCT1t& capa, QString& status,
                                                  bool chaveLivre) {
    Protege(QStringLiteral("Lancar_CapaNota_Fiscal"), [&] {
        status = Status::kErroDefault;
        QString msg;
        Valida_InformacaoCapa(capa, msg);
        if (!msg.isEmpty()) {
            status = msg;
            return;
        }
        if (!ParametrosHost::ProcessoDiferenciado(ChaveEstado::MenuFiscal)) {
            msg = FindNotaEmBranco_byWEB(capa, QStringLiteral("S"));
            if (!msg.isEmpty()) {
                status = msg;
                return;
            }
        }
        tipoAtual_ = Get_NumTipo(capa.Tipo);
        if (!chaveLivre && Nota_JaLancada(capa, status)) return;

        MapaLinha::Linha l = MapaLinha::linha(kCapaTransf, capa);
        l.inteiro("lct_tipo", "tipo", tipoAtual_);
        if (serieNaChave_) l.texto("lct_serie", "serie_nota_fiscal", capa.Serie);
        l.inteiro("lct_empresa", "empresa", Codigo_OuZero(capa.Empresa))
            .inteiro("lct_cod_cliente", "cliente", Codigo_OuZero(capa.Cliente));
        MapaLinha::acrescenta(l, LinhaNota::FaixasICMS<CapaT>(), capa);
        l.texto("lct_solicitante", "solicitante", capa.Solicitante.left(30))
            .texto("lct_td", "td", QString::number(capa.TD))
            .inteiro("lct_cancelada", "cancelada", capa.Cancelada ? 1 : 0)
            .inteiro("lct_tipo_frete", "tipofrete", TClass_Compra::Get_ModalidadeFrete(capa.TipoFrete));
        // The header's columns follow from the series switch alone: its text is made once for each.
        static QString textos[2];
        const QString usado = ChaveNota::InsereCabecalho(
            [&] { l.insere(Canal(), textos[serieNaChave_ ? 1 : 0]); }, capa.Nota, capa.Serie);
        if (!usado.isEmpty()) {
            status = usado;
            return;
        }

        if (isIntegracaoKV7Ativa() && capa.Tipo != T::Transferencia &&
            !(capa.Tipo >= T::AjusteSaida && capa.Tipo <= T::OutrasSaidas)) {
            TClass_NSU_KV7 kv7(3);
            QString st;
            const QStringList cliente = {QStringLiteral("cli_codigo=") + capa.Cliente};
            if (!kv7.hasNSU(kOperKV7Cliente, cliente)) kv7.AddPendence(kOperKV7Cliente, cliente, st);
            QStringList chaves = {QStringLiteral("lct_fg=%1").arg(capa.FG),
                                  QStringLiteral("lct_tipo=%1").arg(tipoAtual_),
                                  QStringLiteral("lct_nota=%1").arg(capa.Nota)};
            if (serieNaChave_) chaves << QStringLiteral("lct_serie=") + capa.Serie;
            kv7.AddPendence(capa.Tipo == T::NFeAjusteEntrada ? kOperKV7AjusteEntrada : kOperKV7Transferencia,
                            chaves, st);
            if (!st.isEmpty()) {
                status = QStringLiteral("Erro ao gerar pendência para KV7: ") + st;
                return;
            }
        }
        if (capa.Tipo != T::AjusteSaida && capa.Tipo != T::UsoInterno) {
            const auto igual = [](QLatin1String nome, qint64 v) {
                QString t;
                t.reserve(nome.size() + 20);
                t += nome;
                ChaveNota::AcrescentaPreenchido(t, v);
                return t;
            };
            QStringList chaves = {igual(QLatin1String("lct_fg="), capa.FG),
                                  igual(QLatin1String("lct_tipo="), tipoAtual_),
                                  igual(QLatin1String("lct_nota="), capa.Nota)};
            if (serieNaChave_) chaves << QStringLiteral("lct_serie='") + capa.Serie + QLatin1Char('\'');
            TClass_NSU_Contabil contabil(3);
            QString st;
            contabil.AddPendence(kPendenciaContabil, capa.FG, capa.DataEmissao, chaves, st);
            if (!st.isEmpty()) {
                status = QStringLiteral("Erro ao gerar pendência para Integração Contabil: ") + st;
                return;
            }
        }
        status.clear();
    });
}

void TClass_Transferencia::ConsultarNota(const TReg_ChaveTransf& chave, QString& status) {
    Protege(QStringLiteral("ConsultarNota"), [&] {
        status = Status::kErroDefault;
        if (chave.FG < 1 || chave.Nota < 1) {
            status = faltaInformar(QStringLiteral("FILIAL E/OU PEDIDO"));
            return;
        }
        QString sql =
            QStringLiteral("select * from estlct1t where lct_nota=:nota and lct_tipo=:tipo and lct_fg=:fg ");
        if (serieNaChave_) sql += QStringLiteral(" and lct_serie=:serie");
        Envia_SQL(sql);
        MapaLinha::Valores v(Canal());
        v.inteiro(chave.Nota);
        v.inteiro(Get_NumTipo(chave.Tipo));
        v.inteiro(chave.FG);
        if (serieNaChave_) v.texto(chave.Serie);
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        TReg_ESTLCT1t lido = capa_;
        Limpa_RegistroCapa(lido);
        Move_SQL_toRegistroCapa(lido);
        capa_ = lido;
        status.clear();
    });
}

void TClass_Transferencia::Move_SQL_toRegistroCapa(TReg_ESTLCT1t& capa) {
    const int c = Canal();
    for (const auto* t : {&kCapaTransf, &LinhaNota::FaixasICMS<CapaT>(), &kCapaTransfLida})
        MapaLinha::le(c, *t, capa, MapaLinha::Leitura::Estrita);
    // The kind, the series, the cancellation flag and the freight kind are kept coded.
    capa.Tipo = Get_Oper_ByTipo(LeituraCampos::Inteiro(c, QStringLiteral("lct_tipo")));
    capa.Serie = Get_SerieLida(LeituraCampos::Texto(c, QStringLiteral("lct_serie")));
    capa.Cancelada = Get_FlagLido(LeituraCampos::Texto(c, QStringLiteral("lct_cancelada")));
    capa.TipoFrete = static_cast<std::uint8_t>(TClass_Compra::Get_ModalidadeFrete_ByCodigo(
        LeituraCampos::InteiroVazio(c, QStringLiteral("lct_tipo_frete"), 9)));
}
