/*
 * Sale-side conversions and checks, the object's setup, and its requests to the central NF-e
 * numbering server. The static methods turn operation kinds into stored codes, build and split the
 * 17-character note key and the agreement module's key, and sort kinds into families. The
 * constructor reads the host switches and the column checks once, so later changes are not seen by
 * the object. Numbering requests go through pedirNFe. Get_NFeReciclada_WEB reports whether the
 * server offers reuse, and the flag it returns picks the operation of each later Reserva_NFe_WEB.
 */
#include "documents/uClass_Venda.h"

#include <QThread>

#include "documents/ChaveNota.h"
#include "documents/uClass_ListaTabloideBrix.h"
#include "framework/ConversaoEstrita.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_SeqWEB.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_ListaPromoTabloide.h"
#include "platform/host/dk_cmyf.h"
#include "platform/host/dk_comtcp.h"

namespace {
// An empty series becomes "--", so a decoded key never carries an empty one.
QString serieOuTracos(const QString& serie) {
    return serie.isEmpty() ? QStringLiteral("--") : serie;
}
}  // namespace

// Channel 5 is refused before anything is read. colunasVendedor_ is set only when both seller
// columns exist, and both tabloid lists are built on the same channel.
TClass_Venda::TClass_Venda(int canal) : TClass_Base(canal, QStringLiteral("TClass_Venda")) {
    if (canal == 5) throw Exception(QStringLiteral("Não utilizar a tabela 5 na classe TClass_Venda"));
    serieNaChave_ = ParametrosHost::SerieNaChave();
    chaveLongaFPC_ = ParametrosHost::Ligado(ParametroHost::ChaveLongaFPC);
    vendedorPorItem_ = ParametrosHost::Ligado(ParametroHost::VendedorPorItem);
    colunasVendedor_ = isFieldExists(QStringLiteral("estlct2v"), QStringLiteral("lct_cod_vend"), 0) &&
                       isFieldExists(QStringLiteral("estped1"), QStringLiteral("ped_cod_vend"), 0);
    serieECF_ = isFieldExists(QStringLiteral("estped"), QStringLiteral("ped_serie_ecf"), 0);
    Init_RegistroCapa(capa_);
    Init_RegistroTeleEntrega(entrega_);
    listaPromo_ = std::make_unique<TClass_ListaPromoTabloide>(canal);
    listaBrix_ = std::make_unique<TClass_ListaTabloideBrix>(canal, 0);
}

TClass_Venda::~TClass_Venda() = default;

// Round trip: Pré-Venda 0 and Orçamento 1 come back as themselves, but any other operation gives
// -1, which Get_Operacao_ByTipoLctoPedido reads back as Pré-Venda.
int TClass_Venda::Get_TipoLctoPedido(TOperacaoVenda op) {
    if (op == TOperacaoVenda::PreVenda) return 0;
    if (op == TOperacaoVenda::Orcamento) return 1;
    return -1;
}

TOperacaoVenda TClass_Venda::Get_Operacao_ByTipoLctoPedido(int tipoLcto) {
    return tipoLcto == 1 ? TOperacaoVenda::Orcamento : TOperacaoVenda::PreVenda;
}

QString TClass_Venda::Get_TiposNotaPapel() {
    using O = TOperacaoVenda;
    return ChaveNota::JuntaCodigos<TOperacaoVenda>(
        &Get_NumTipo, {O::VendaFormularioM1, O::RetornoClienteM1, O::NotaConvenio});
}

QString TClass_Venda::Get_TiposNotaNFe() {
    using O = TOperacaoVenda;
    return ChaveNota::JuntaCodigos<TOperacaoVenda>(&Get_NumTipo,
                                                   {O::VendaNFe, O::RetornoClienteNFe, O::NotaConvenioNFe});
}

QString TClass_Venda::Get_ChaveNota(const TReg_ChaveVenda& capa) {
    const QString metodo = QStringLiteral("TClass_Venda.Get_ChaveNota");
    return ChaveNota::Numero(capa.FG, 4, metodo, QStringLiteral("filial")) +
           ChaveNota::Numero(Get_NumTipo(capa.Operacao), 2, metodo, QStringLiteral("tipo")) +
           ChaveNota::Numero(capa.Nota, 8, metodo, QStringLiteral("nota")) +
           ChaveNota::Texto(capa.Serie, 3, metodo, QStringLiteral("série"));
}

// "001204000003451" gives branch 12, type code 4, number 345 and series "1". A 14-character key,
// or a series of three blanks, gives "--".
TReg_ChaveVenda TClass_Venda::Decode_ChaveNota(const QString& chave) {
    TReg_ChaveVenda r;
    r.FG = static_cast<std::int32_t>(Converte_InteiroEstrito(QStringView(chave).mid(0, 4)));
    r.Operacao =
        Get_Operacao_ByNumTipo(static_cast<int>(Converte_InteiroEstrito(QStringView(chave).mid(4, 2))));
    r.Nota = static_cast<std::int32_t>(Converte_InteiroEstrito(QStringView(chave).mid(6, 8)));
    r.Serie = serieOuTracos(chave.size() > 14 ? chave.mid(14, 3).trimmed() : QString());
    return r;
}

TReg_ChaveNotaTipo TClass_Venda::Get_ChaveNotaTipo_ByChave(const QString& chave) {
    return Get_ChaveNotaTipo_ByItem(Decode_ChaveNota(chave));
}

TReg_ChaveNotaTipo TClass_Venda::Get_ChaveNotaTipo_ByCapa(const TReg_CapaVenda& capa) {
    return Get_ChaveNotaTipo_ByItem(capa);
}

TReg_ChaveNotaTipo TClass_Venda::Get_ChaveNotaTipo_ByItem(const TReg_ChaveVenda& chave) {
    return TReg_ChaveNotaTipo{chave.FG, chave.Nota, Get_NumTipo(chave.Operacao), chave.Serie};
}

// The number is widened to 64 bits, and the operation is kept as the kind, not its code.
TReg_ChaveNotaVenda TClass_Venda::Get_ChaveNota_ByCapa(const TReg_CapaVenda& capa) {
    return TReg_ChaveNotaVenda{capa.FG, capa.Operacao, static_cast<std::int64_t>(capa.Nota), capa.Serie};
}

// Extrai_Str takes the fields from the front of the remaining text in this order, 57 characters in
// all. The 10-digit number is checked against the 32-bit range before any header field is written.
// The date gets midnight as its time.
void TClass_Venda::Decode_ChaveNotaConvenio(const QString& chave, TReg_CapaVenda& capa) {
    QString resto = chave;
    auto extrai = [&resto](int n) { return Extrai_Str(resto, n, true); };
    const QString fg = extrai(4), tipo = extrai(2), nota = extrai(10), serie = extrai(3), coo = extrai(8),
                  data = extrai(10), serieECF = extrai(20);
    const std::int64_t numero = Converte_InteiroEstrito(nota);
    if (numero < INT32_MIN || numero > INT32_MAX)
        throw Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(nota));
    capa.FG = static_cast<std::int32_t>(Converte_InteiroEstrito(fg));
    capa.Operacao = Get_Operacao_ByNumTipo(static_cast<int>(Converte_InteiroEstrito(tipo)));
    capa.Nota = static_cast<std::int32_t>(numero);
    capa.Serie = serie;
    capa.COO = static_cast<std::int32_t>(Converte_InteiroEstrito(coo));
    capa.DataEmissao = QDateTime(Converte_DataEstrita(data), QTime(0, 0));
    capa.SerieECF = serieECF;
}

bool TClass_Venda::isPreVenda(TOperacaoVenda op) {
    return op == TOperacaoVenda::PreVenda || op == TOperacaoVenda::Orcamento;
}

// Seven kinds count as sales. Pre-sales, quotations, returns and the agreement notes do not.
bool TClass_Venda::isVenda(TOperacaoVenda op) {
    using O = TOperacaoVenda;
    switch (op) {
        case O::VendaFormularioM1:
        case O::CupomFiscal:
        case O::VendaConsumidorMod02:
        case O::VendaNFe:
        case O::NFCe:
        case O::SAT:
        case O::NFSe:
            return true;
        default:
            return false;
    }
}

bool TClass_Venda::isRetorno(TOperacaoVenda op) {
    using O = TOperacaoVenda;
    return op == O::RetornoCliente || op == O::RetornoClienteM1 || op == O::RetornoClienteNFe;
}

bool TClass_Venda::isVendaOuRetorno(TOperacaoVenda op) {
    return isVenda(op) || isRetorno(op);
}

QString TClass_Venda::FaltaInformar(const QString& rotulo) {
    return QStringLiteral("Falta informar %1").arg(rotulo);
}

// Besides the reset, sets the embedded delivery's region to 1, so a fresh header carries region 1
// like a fresh delivery record.
void TClass_Venda::Init_RegistroCapa(TReg_CapaVenda& capa) {
    capa = TReg_CapaVenda{};
    Init_RegistroTeleEntrega(capa.Entrega);
}

void TClass_Venda::Init_RegistroTeleEntrega(TReg_TeleEntrega& entrega) {
    entrega = TReg_TeleEntrega{};
    entrega.Regiao = 1;
}

void TClass_Venda::Limpa_DescontoCO(TReg_DescontoCO& desconto) {
    desconto = TReg_DescontoCO{};
}

// ---- central numbering server -------------------------------------------------------------------

namespace {

// quando names the step that failed, and resposta is appended as the server gave it. Carriage
// returns separate the lines.
QString erroSequenciamentoPHP(const QString& quando, const QString& resposta) {
    return QStringLiteral("\r\rOcorreu um erro ao tentar executar o sequenciamento PHP, ") + quando +
           QStringLiteral(
               "\rPossíveis erros: \r  - Arquivos do sequenciamento(PHP), estão desatualizados no "
               "servidor principal.\r  - URL do servidor de sequenciamento foi informada incorretamente "
               "nas parametrizações da  empresa(Parâmetros/Parâmetros - KEL404) guia Controle de "
               "Filial.\r\rEntre em contato com a Quorvel.\r\r  - Erro: ") +
           resposta + QStringLiteral(".\r");
}

// Posts an NF-e numbering request for the note's branch and answers the reply untouched, after
// the pause the central server needs between requests.
QString pedirNFe(int filial, std::uint8_t operacao, const QString& p1, const QString& p2, int conexao,
                 int pausaMs) {
    // The connection id goes as the third parameter. The pause follows every request, whatever the
    // reply, and the reply comes back untrimmed.
    TParamSeqWEB p;
    Init_ParamSeqWEB(p);
    p.idfgfisica = ParametrosHost::FilialFisica();
    p.idfglogada = filial;
    p.idusuariologado = ParametrosHost::UsuarioLogado();
    p.idoperacao = operacao;
    p.parametro1 = p1;
    p.parametro2 = p2;
    p.parametro3 = QString::number(conexao);
    TRetornoSeqWEB r;
    ExecPHP_GetSeqWEB(p, kTimeoutSeqWEB, r);
    QThread::msleep(static_cast<unsigned long>(pausaMs));
    return r.Retorno;
}

}  // namespace

// Queries the server on every call and keeps the result in idConexao_, which starts at -1. A
// missing row ("<EOF>") gives 0.
int TClass_Venda::Get_IdConexao() {
    return Protege(QStringLiteral("Get_IdConexao"), [this] {
        const QString id = Executa_SQL_Retorna(
            Canal(), QStringLiteral("select connection_id() as id_conexao"), QStringLiteral("id_conexao"));
        idConexao_ = id == QLatin1String("<EOF>") ? 0 : id.toInt();
        return idConexao_;
    });
}

// After trimming, the replies are handled in this order. An empty or reported-empty reply sets
// semReciclagem and returns 0. "NFE_NO" returns 0, text holding "NFE_TO_RECYCLE:" returns the
// number after it, and anything else throws. The flag is also copied into semReciclagemVisto_,
// shared by every object in the process.
int TClass_Venda::Get_NFeReciclada_WEB(int filial, const QString& serie, bool& semReciclagem) {
    const QString resposta =
        pedirNFe(filial, 18, serie.trimmed(), QString(), Get_IdConexao(), pausaCentralMs_).trimmed();
    // An empty answer (which the post library reports as a failure of its own) is a server that
    // does not offer reuse.
    semReciclagem = semReciclagemVisto_ = resposta.isEmpty() || isRespostaVazia(resposta);
    if (semReciclagem) return 0;
    if (resposta == QLatin1String("NFE_NO")) return 0;
    if (resposta.contains(QLatin1String("NFE_TO_RECYCLE:"))) {
        bool ok = false;
        // 15 is the length of "NFE_TO_RECYCLE:", so "NFE_TO_RECYCLE:1234" yields "1234" and
        // returns 1234. Text that does not parse as a number gives 0.
        const int numero =
            Filtra_Numeros(resposta.mid(resposta.indexOf(QLatin1String("NFE_TO_RECYCLE:")) + 15)).toInt(&ok);
        return ok ? numero : 0;
    }
    throw Exception(erroSequenciamentoPHP(
        QStringLiteral(
            "quando tentava verificar a existência de um número da nota fiscal eletrônica que possa ser "
            "reaproveitada."),
        resposta));
}

// Operation 16 follows a server without reuse and 19 one with it; the number and series go as the
// first two parameters. "NFE_OK" returns false and "NFE_LOCK" true. Any other reply throws, with
// the untrimmed text in the message.
bool TClass_Venda::Reserva_NFe_WEB(int filial, int numero, const QString& serie, bool semReciclagem) {
    const QString bruta =
        pedirNFe(filial, semReciclagem ? 16 : 19, QString::number(numero), serie.trimmed(), Get_IdConexao(),
                 pausaCentralMs_);
    const QString resposta = bruta.trimmed();
    if (resposta == QLatin1String("NFE_OK")) return false;
    if (resposta == QLatin1String("NFE_LOCK")) return true;
    throw Exception(erroSequenciamentoPHP(
        QStringLiteral(
            "quando tentava obter o próximo número da nota fiscal eletrônica disponível para a filial."),
        bruta));
}
