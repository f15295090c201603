/*
 * Reads and writes the satlct row of one note and prints its coupon's extract. Column tables of
 * MapaLinha map the row to TReg_SATLCT. GravarAlterar compresses the four XML texts, writes the
 * row with its long texts empty, then appends those texts in pieces. Consultar reads the row
 * joined to its linked request and expands the XML again. Printing goes through the replaceable
 * factory Criar_ImpressoraSAT, and the printer is released after each job, whether the job failed
 * or not.
 */
#include "consumer_fiscal/uClass_SAT.h"

#include <QStringList>
#include <utility>
#include <vector>

#include "consumer_fiscal/uClass_Impressora_Termica.h"
#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Log.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

const QString kClasseSAT = QStringLiteral("TClass_SAT");
// Prefix of a compressed XML text. compactadoSAT and expandidoSAT both test for it, so a text is
// compressed at most once and expanded only when marked.
const QLatin1String kMarcaXMLSAT("+++++");
// Characters of each long text carried by one UPDATE statement in acrescentaLongos.
constexpr qsizetype kPedacoSAT = 1024;

QString ate44(const QString& t) {
    return t.left(44);
}

QString ate40(const QString& t) {
    return t.left(40);
}

// The long texts are written empty with the row and appended in pieces after it.
QString emPedacos(const QString&) {
    return QString();
}

QString zeroSeVazio(const QString& t) {
    return t.isEmpty() ? QStringLiteral("0") : t;
}

using Forma = MapaLinha::Forma;
using R = TReg_SATLCT;
constexpr MapaLinha::SeNaoNumero kZero{0};

// Key columns with the named parameters fg, nota, tipo and serie, which match the :fg, :nota,
// :tipo and :serie placeholders bound in Consultar.
const MapaLinha::Tabela<TReg_ChaveNotaTipo> kChaveSAT{
    "satlct",
    {{"lct_fg", "fg", Forma::Inteiro, &TReg_ChaveNotaTipo::FG},
     {"lct_nota", "nota", Forma::Inteiro, &TReg_ChaveNotaTipo::Nota},
     {"lct_tipo", "tipo", Forma::Inteiro, &TReg_ChaveNotaTipo::Tipo},
     {"lct_serie", "serie", Forma::Texto, &TReg_ChaveNotaTipo::Serie}}};

// Read leniently but for the situation; the NSU is read apart, as text, from its cast.
const MapaLinha::Tabela<R> kSATLCT{
    "satlct",
    {{"lct_chave_cfe", "", Forma::Texto, &R::lct_chave_cfe, ate44},
     {"lct_chave_cfe_cancelamento", "", Forma::Texto, &R::lct_chave_cfe_cancelamento, ate44},
     {"lct_numero_cfe", "", Forma::Inteiro, &R::lct_numero_cfe, kZero},
     {"lct_numero_cfe_cancelamento", "", Forma::Inteiro, &R::lct_numero_cfe_cancelamento, kZero},
     {"lct_xml_cfe", "", Forma::TextoLongo, &R::lct_xml_cfe, emPedacos},
     {"lct_assinatura_qrcode", "", Forma::TextoLongo, &R::lct_assinatura_qrcode, emPedacos},
     {"lct_xml_cfe_cancelamento", "", Forma::TextoLongo, &R::lct_xml_cfe_cancelamento, emPedacos},
     {"lct_assinatura_qrcode_cancelamento", "", Forma::TextoLongo, &R::lct_assinatura_qrcode_cancelamento,
      emPedacos},
     {"lct_situacao", "", Forma::Inteiro, &R::lct_situacao},
     {"lct_last_status_cod", "", Forma::Inteiro, &R::lct_last_status_cod, kZero},
     {"lct_last_status", "", Forma::Texto, &R::lct_last_status},
     {"lct_terminal", "", Forma::Texto, &R::lct_terminal},
     {"lct_usuario", "", Forma::Texto, &R::lct_usuario},
     {"lct_id_sat", "", Forma::Inteiro, &R::lct_id_sat, kZero},
     {"lct_vlr_nota", "", Forma::Dec4, &R::lct_vlr_nota, kZero},
     {"lct_dt_emissao", "", Forma::Data, &R::lct_dt_emissao},
     {"lct_hr_emissao", "", Forma::Texto, &R::lct_hr_emissao},
     {"lct_dest_empresa", "", Forma::Inteiro, &R::lct_dest_empresa, kZero},
     {"lct_dest_cliente", "", Forma::Inteiro, &R::lct_dest_cliente, kZero},
     {"lct_dest_nome", "", Forma::Texto, &R::lct_dest_nome, ate40},
     {"lct_dest_cpf_cnpj", "", Forma::Texto, &R::lct_dest_cpf_cnpj},
     {"lct_caixa", "", Forma::Inteiro, &R::lct_caixa, kZero},
     {"lct_xml_envio_venda", "", Forma::TextoLongo, &R::lct_xml_envio_venda, emPedacos},
     {"lct_xml_envio_cancelamento", "", Forma::TextoLongo, &R::lct_xml_envio_cancelamento, emPedacos},
     {"lct_nsu_kv7", "", Forma::Texto, &R::lct_nsu_kv7, zeroSeVazio}}};

// Written only by the step that processed or cancelled the sale.
const MapaLinha::Tabela<R> kProcessamentoSAT{
    "satlct",
    {{"lct_dt_processamento", "", Forma::Data, &R::lct_dt_processamento},
     {"lct_hr_processamento", "", Forma::Texto, &R::lct_hr_processamento}}};
const MapaLinha::Tabela<R> kCancelamentoSAT{
    "satlct",
    {{"lct_dt_cancelamento", "", Forma::Data, &R::lct_dt_cancelamento},
     {"lct_hr_cancelamento", "", Forma::Texto, &R::lct_hr_cancelamento}}};

// What the read adds to the row: the NSU as the text of its cast (in place of the column's own) and
// the linked request, zero without one.
const MapaLinha::Tabela<R> kJuntasSAT{"satlct",
                                      {{"nsu_kv7", "", Forma::Texto255, &R::lct_nsu_kv7},
                                       {"req_numero", "", Forma::Inteiro, &R::req_numero, kZero},
                                       {"req_serie", "", Forma::Inteiro, &R::req_serie, kZero},
                                       {"req_status", "", Forma::Inteiro, &R::req_status, kZero}}};

// The sale's row keyed by its note.
MapaLinha::Linha linhaSAT(const TReg_ChaveNotaTipo& chave) {
    MapaLinha::Linha l(kSATLCT.nomeTexto);
    MapaLinha::acrescenta(l, kChaveSAT, chave);
    l.chave();
    return l;
}

// The long texts of the table appended to the row, a piece of each per statement, until every one
// has gone whole.
void acrescentaLongos(int canal, const R& r) {
    // Each entry pairs a column name with a copy of its text. The columns are picked by their
    // emPedacos adjustment, so adding such a column to kSATLCT adds it here too.
    std::vector<std::pair<const QString*, QString>> longos;
    QStringList concat;
    for (const auto& col : kSATLCT.colunas) {
        // Compares the adjustment function itself, which is how the long-text columns are
        // recognised.
        if (col.ajuste != emPedacos) continue;
        longos.push_back({&col.nomeColuna, r.*std::get<QString R::*>(col.campo)});
        // Character 3 is stripped from the copy only, before any piece is cut.
        longos.back().second.remove(QChar(3));
        // Each assignment appends to the stored value, for example "lct_xml_cfe =
        // concat(lct_xml_cfe, :lct_xml_cfe)".
        concat << QStringLiteral("%1 = concat(%1, :%1)").arg(col.nomeColuna);
    }
    const QString atribuicoes = concat.join(QStringLiteral(", "));
    qsizetype inicio = 0;
    bool resta = true;
    // With one text of 2500 characters the passes send 0..1023, 1024..2047 and 2048..2499, and
    // then stop because 2500 is not above 3072. With all texts empty, one pass appends empty
    // pieces.
    while (resta) {
        MapaLinha::Linha l = linhaSAT(r.Chave);
        resta = false;
        for (const auto& [coluna, texto] : longos) {
            // mid past the end yields an empty piece, so a shorter text appends nothing while a
            // longer one goes on.
            l.longo(*coluna, *coluna, texto.mid(inicio, kPedacoSAT));
            if (texto.size() > inicio + kPedacoSAT) resta = true;
        }
        // All long columns are appended in a single statement per pass, keyed by the note.
        l.atualiza(canal, atribuicoes);
        inicio += kPedacoSAT;
    }
}

// Empty text stays empty and already-marked text is not compressed again.
QString compactadoSAT(const QString& xml) {
    return xml.isEmpty() || xml.startsWith(kMarcaXMLSAT) ? xml : kMarcaXMLSAT + Compacta_String(xml);
}

// Unmarked text is returned as stored.
QString expandidoSAT(const QString& xml) {
    return xml.startsWith(kMarcaXMLSAT) ? Descompacta_String(xml.mid(kMarcaXMLSAT.size())) : xml;
}

}  // namespace

namespace {

// The terminal's thermal printer (the printing library under the printer's lease) for one job.
class TImpressoraTermicaSAT final : public IImpressoraExtratoSAT {
public:
    explicit TImpressoraTermicaSAT(std::unique_ptr<TClass_Impressora_Termica> impressora)
        : impressora_(std::move(impressora)) {}
    QString ImprimirExtrato(const TReg_ChaveNotaTipo& chave, std::uint8_t tipo, bool homologacao,
                            bool reimpressao) override {
        QString resultado;
        impressora_->ImprimirExtrato(resultado, chave, tipo, homologacao, reimpressao);
        return resultado;
    }
    void LiberarImpressora() override { impressora_->LiberarImpressora(); }

private:
    std::unique_ptr<TClass_Impressora_Termica> impressora_;
};

// Null when Create_ClassIMP reports failure or leaves the pointer empty. The caller then shows its
// own communication message.
std::unique_ptr<IImpressoraExtratoSAT> impressoraDoTerminal() {
    std::unique_ptr<TClass_Impressora_Termica> impressora;
    if (!Create_ClassIMP(impressora, true) || !impressora) return nullptr;
    return std::make_unique<TImpressoraTermicaSAT>(std::move(impressora));
}

}  // namespace

// Function-local default returned by reference, so a caller can assign its own factory. An empty
// function makes ImprimirExtratoTeste report the communication failure, because it checks the
// function before calling it.
TCriarImpressoraSAT& Criar_ImpressoraSAT() {
    static TCriarImpressoraSAT criar = impressoraDoTerminal;
    return criar;
}

TClass_SAT::TClass_SAT(int canal) : TClass_Base(canal, kClasseSAT) {
    // Gives Get_Registro the record's defaults before any Consultar has loaded a row.
    Init_Reg_SATLCT(reg_);
}

void TClass_SAT::Consultar(const TReg_ChaveNotaTipo& chave, QString& status) {
    Protege_Generico(kClasseSAT, "Consultar", [&] {
        // Set first, so the early return when no row exists reports "<.EOF.>", and an exception
        // leaves this value too.
        status = Status::kEof;
        const int c = Canal();
        Envia_SQL(QStringLiteral(
            "select satlct.*, cast(lct_nsu_kv7 as char) as nsu_kv7, "
            "rve.req_numero,rve.req_serie,rve.req_status "
            "from satlct left join requisicao_vinculo_estlct1v rve   using (lct_fg, lct_tipo, lct_nota, "
            "lct_serie) where lct_fg=:fg and lct_nota=:nota and lct_tipo=:tipo and lct_serie=:serie"));
        MapaLinha::linha(kChaveSAT, chave).liga(c);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) return;
        // The row is read into a local and moved into reg_ only at the end, so a read that throws
        // keeps the previously loaded record.
        TReg_SATLCT r;
        Init_Reg_SATLCT(r);
        r.Chave = chave;
        // kJuntasSAT is read last, so its nsu_kv7 (the text of the cast) overwrites the
        // lct_nsu_kv7 that kSATLCT read.
        for (const auto* t : {&kSATLCT, &kProcessamentoSAT, &kCancelamentoSAT, &kJuntasSAT})
            MapaLinha::le(c, *t, r, MapaLinha::Leitura::Estrita);
        // An amount that does not read stays 0, and the log says so.
        const QString valor = LC::Texto(c, QStringLiteral("lct_vlr_nota"));
        // A blank text counts as unreadable even when it parses. The warning goes both to the log
        // file and to Lanca_Log.
        if (!Currency::parse(valor, u'.') || valor.trimmed().isEmpty()) {
            const QString aviso =
                QStringLiteral("Não conseguiu converter valor para a venda. Filial:") +
                QString::number(chave.FG) + QStringLiteral(" Nota: ") + QString::number(chave.Nota) +
                QStringLiteral(" Tipo: ") + QString::number(chave.Tipo) + QStringLiteral(" Serie: ") +
                chave.Serie + QStringLiteral(" Valor: ") + valor + QStringLiteral(" DecimalSeparator: .  ");
            AddLogFile(aviso, QStringLiteral("QuorSAT.exe"), QStringLiteral("CONSULTAR"));
            Lanca_Log(5, 3, QStringLiteral("SAT.EXE"), QStringLiteral("CONSULTAR"), aviso);
        }
        // Only the four XML texts are expanded. The QR code signatures are kept as stored.
        for (QString* xml : {&r.lct_xml_cfe, &r.lct_xml_cfe_cancelamento, &r.lct_xml_envio_venda,
                             &r.lct_xml_envio_cancelamento})
            *xml = expandidoSAT(*xml);
        reg_ = std::move(r);
        status.clear();
    });
}

void TClass_SAT::GravarAlterar(const TReg_SATLCT& registro, std::uint8_t tipoData, QString& status) {
    Protege_Generico(kClasseSAT, "GravarAlterar", [&] {
        // Stays the default error unless the last line is reached.
        status = Status::kErroDefault;
        // With controlled replication on, the physical branch is registered through SetReplic
        // before the write.
        if (ParametrosHost::Ligado(ParametroHost::ReplicacaoControlada))
            SetReplic(ParametrosHost::Inteiro(ParametroHost::FilialFisica), 1);
        // A copy, so the caller's record keeps its XML uncompressed.
        TReg_SATLCT r = registro;
        for (QString* xml : {&r.lct_xml_cfe, &r.lct_xml_cfe_cancelamento, &r.lct_xml_envio_venda,
                             &r.lct_xml_envio_cancelamento})
            *xml = compactadoSAT(*xml);

        const int c = Canal();
        MapaLinha::Linha l = linhaSAT(r.Chave);
        MapaLinha::acrescenta(l, kSATLCT, r);
        // Any other tipoData leaves both the processing and the cancellation columns out of the
        // write.
        if (tipoData == 1) MapaLinha::acrescenta(l, kProcessamentoSAT, r);
        if (tipoData == 2) MapaLinha::acrescenta(l, kCancelamentoSAT, r);
        l.insereOuAtualiza(c);
        // Runs after insereOuAtualiza, so the concat updates find the row that statement just
        // wrote, with its long texts empty.
        acrescentaLongos(c, r);
        status.clear();
    });
}

void TClass_SAT::ImprimirExtratoTeste(const TReg_ChaveNotaTipo& chave, std::uint8_t tipo, bool homologacao,
                                      bool reimpressao, QString& status) {
    // Traces how far the job got, for the error message. An exception raised while printing gives
    // "ImprimirExtratoTeste(3.F-1-2-3)". One raised by LiberarImpressora gives "3.F-1-2".
    QString passo = QStringLiteral("1");
    try {
        status = Status::kErroDefault;
        std::unique_ptr<IImpressoraExtratoSAT> impressora;
        // Releases the printer's lease and drops the object. It runs on both the normal path and
        // the exception path.
        const auto liberar = [&] {
            passo += QStringLiteral(".F-1");
            if (impressora) {
                passo += QStringLiteral("-2");
                impressora->LiberarImpressora();
                impressora.reset();
            }
            passo += QStringLiteral("-3");
        };
        try {
            passo = QStringLiteral("2");
            // The factory is checked before it is called, and its result is checked again below.
            if (Criar_ImpressoraSAT()) impressora = Criar_ImpressoraSAT()();
            if (!impressora) {
                status = QStringLiteral("Falha na comunicação com a impressora térmica.\r\nVerifique!");
            } else {
                passo = QStringLiteral("3");
                const QString resultado = impressora->ImprimirExtrato(chave, tipo, homologacao, reimpressao);
                // The library's default error is turned into a readable message. Any other result,
                // including "" for printed, passes through unchanged.
                status = resultado == Status::kErroDefault ? QStringLiteral("Erro ao imprimir o extrato S@T.")
                                                           : resultado;
            }
        } catch (...) {
            liberar();
            throw;
        }
        liberar();
    } catch (const Exception& e) {
        // Framework exceptions and standard exceptions are both re-raised with the step reached.
        Raise_Erro(QStringLiteral("ImprimirExtratoTeste(") + passo + QLatin1Char(')'), e);
    } catch (const std::exception& e) {
        Raise_Erro(QStringLiteral("ImprimirExtratoTeste(") + passo + QLatin1Char(')'), e);
    }
}
