// The note-printing module (MRQ445P) called after a posting with "ONLY_PRINT", the key of the
// posted note as argument and the document kind in the first spare field (0 sale side, 1 purchase
// side, 2 transfer): it prints the model 1 note for real, once to a PDF file and once to the note
// printer.
//   - the PDF goes to the folder "pasta" of MRQ445P.cfg, or else "impressos" beside the library,
//     named "nota_" + the key + ".pdf";
//   - the printer is "impressora" of MRQ445P.cfg, or else the host's note printer (parameter 42);
//     a printer the system does not know is logged and skipped, the PDF is still written.
// The answer carries the key as document and the PDF's path as file.

#include <QDate>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <vector>

#include "platform/SubstitutoComum.h"
#include "platform/host/dk_cmyf.h"
#include "platform/modules/TrabalhoModulo.h"

namespace {

// One row of the printed item table; cfop stays empty unless the note is a transfer, because only
// transfers read the item taxes.
struct ItemNota {
    QString codigo, descricao, cfop;
    double quantidade = 0, total = 0;
};

// The whole note as lerNota reads it; achada stays false when no header row matches the key, and
// then only titulo, numero and serie are filled.
struct NotaImpressa {
    QString titulo;
    QString numero, serie, emissao, hora, natureza, usuario, solicitante;
    QStringList emitente, destinatario;
    std::vector<ItemNota> itens;
    double base = 0, icms = 0, total = 0;
    bool achada = false;
};

// Where each family keeps its notes and how its key reads.
struct Familia {
    QChar sufixo;      // estlct1<s>, estlct2<s>
    int larguraSerie;  // after branch 4, type 2, number 8 (and supplier 6 for purchases)
    bool comFornecedor;
    const char* titulo;
};

// Any kind other than 0 or 1, negative ones included, is read as a transfer from the estlct*t
// tables.
Familia familia(int tipoDocumento) {
    switch (tipoDocumento) {
        case 0:
            return {QLatin1Char('v'), 3, false, "NOTA FISCAL DE SAÍDA"};
        case 1:
            return {QLatin1Char('c'), 3, true, "NOTA FISCAL DE ENTRADA"};
        default:
            return {QLatin1Char('t'), 3, false, "TRANSFERÊNCIA DE MERCADORIA"};
    }
}

// Reads a column of the row the shared channel is positioned on, so it is valid only between a
// successful Exec_SQL and the next query on Substituto::kCanal.
QString coluna(const char* nome) {
    return Ret_Parametro(Substituto::kCanal, QString::fromLatin1(nome));
}

// Name, address, town, CNPJ and state registration of a branch.
QStringList filial(const QString& fg) {
    // Runs its own query on the shared channel, which is why lerNota reads every header column
    // before calling it.
    Substituto::Sql(
        QStringLiteral("select scf_razao, scf_fantasia, scf_endereco, scf_endereco_num, scf_bairro, "
                       "scf_cidade, scf_estado, scf_cep, scf_cnpj, scf_inscricao from scfemp where "
                       "scf_fg=:fg"),
        {fg});
    // An unknown branch still yields one line, "Filial <fg>", so the emitter block is never empty.
    if (Exec_SQL(Substituto::kCanal, EXEC_EOF)) return {QStringLiteral("Filial %1").arg(fg)};
    return {QStringLiteral("%1 - %2 (filial %3)").arg(coluna("scf_razao"), coluna("scf_fantasia"), fg),
            QStringLiteral("%1, %2 - %3 - %4/%5 - CEP %6")
                .arg(coluna("scf_endereco"), coluna("scf_endereco_num"), coluna("scf_bairro"),
                     coluna("scf_cidade"), coluna("scf_estado"), coluna("scf_cep")),
            QStringLiteral("CNPJ %1   IE %2").arg(coluna("scf_cnpj"), coluna("scf_inscricao"))};
}

// The same pattern as filial for a purchase's supplier: a fallback line when the code is unknown,
// else name plus tax identifiers.
QStringList fornecedor(const QString& codigo) {
    Substituto::Sql(
        QStringLiteral("select cdf_razao, cdf_cnpj, cdf_inscricao from cpacdf where cdf_cod_forn=:c"),
        {codigo});
    if (Exec_SQL(Substituto::kCanal, EXEC_EOF)) return {QStringLiteral("Fornecedor %1").arg(codigo)};
    return {QStringLiteral("%1 (fornecedor %2)").arg(coluna("cdf_razao"), codigo),
            QStringLiteral("CNPJ %1   IE %2").arg(coluna("cdf_cnpj"), coluna("cdf_inscricao"))};
}

// A note without a series (its series is "--") is named by its number alone.
QString textoSerie(const QString& serie, const QString& prefixo) {
    // Example: serie " 1 " with prefix "    Série " gives "    Série 1"; serie "--" or blank gives
    // an empty string, so the number stands alone.
    const QString s = serie.trimmed();
    return s.isEmpty() || s == QLatin1String("--") ? QString() : prefixo + s;
}

// The key is positional: branch at 0 (4 chars), type at 4 (2), number at 6 (8), supplier at 14 (6)
// for purchases, then the series. Example purchase key "0001020000012300004501" gives fg "1", tipo
// "2", numero "123", supplier "45", series "01".
NotaImpressa lerNota(const QString& chave, int tipoDocumento) {
    const Familia f = familia(tipoDocumento);
    NotaImpressa n;
    n.titulo = QString::fromUtf8(f.titulo);
    // toInt drops the zero padding ("0001" becomes "1"); a non-numeric field becomes "0" and
    // simply matches no row.
    const QString fg = QString::number(chave.mid(0, 4).toInt());
    const QString tipo = QString::number(chave.mid(4, 2).toInt());
    n.numero = QString::number(chave.mid(6, 8).toInt());
    const QString fornecedorChave = f.comFornecedor ? QString::number(chave.mid(14, 6).toInt()) : QString();
    // The series is whatever follows the fixed fields: from 20 for purchases, from 14 otherwise.
    const QString serieChave = chave.mid(f.comFornecedor ? 20 : 14).trimmed();
    const QString capa = QStringLiteral("estlct1") + f.sufixo;
    QString onde = QStringLiteral(" where lct_fg=:fg and lct_tipo=:tipo and lct_nota=:nota");
    QStringList chaveValores{fg, tipo, n.numero};
    if (f.comFornecedor) {
        onde += QStringLiteral(" and lct_cod_forn=:forn");
        chaveValores << fornecedorChave;
    }
    // An empty series in the key is the "--" of notes without a series.
    n.serie = Substituto::Valor(
        QStringLiteral("select lct_serie v from ") + capa + onde +
            QStringLiteral(" order by lct_serie=:serie desc limit 1"),
        chaveValores + QStringList{serieChave.isEmpty() ? QStringLiteral("--") : serieChave});
    // The series found above is the stored one, an exact match first, so header and items below
    // are selected with the same value the table holds.
    onde += QStringLiteral(" and lct_serie=:serie");
    chaveValores << n.serie;
    Substituto::Sql(QStringLiteral("select * from ") + capa + onde, chaveValores);
    // No header: the caller logs "nota não localizada" and answers nothing.
    if (Exec_SQL(Substituto::kCanal, EXEC_EOF)) return n;
    n.achada = true;
    n.emissao = coluna("lct_dt_emissao");
    n.hora = coluna("lct_hora");
    n.usuario = coluna("lct_usuario");
    n.solicitante = coluna("lct_solicitante");
    n.total = coluna("lct_vlr_nota").toDouble();
    const QString natureza = coluna("lct_nat_oper");
    // The counterpart is the origin branch for a transfer, the supplier for a purchase and the
    // customer for a sale.
    const QString parte = tipoDocumento == 2   ? coluna("lct_fg_orig")
                          : tipoDocumento == 1 ? coluna("lct_cod_forn")
                                               : coluna("lct_cod_cliente");
    // Valor queries the CFOP description only after every header column has been read, since it
    // reuses the channel.
    n.natureza =
        natureza + QStringLiteral(" - ") +
        Substituto::Valor(QStringLiteral("select cfo_descricao v from scfcfo where cfo_cfop=:c limit 1"),
                          {natureza});
    // filial and fornecedor both replace the header row on the channel; nothing from the header is
    // read after this point.
    n.emitente = filial(fg);
    n.destinatario = tipoDocumento == 2   ? filial(parte)
                     : tipoDocumento == 1 ? fornecedor(parte)
                                          : QStringList{QStringLiteral("Cliente %1").arg(parte)};
    const QString itens = QStringLiteral("estlct2") + f.sufixo;
    const QString impostos = QStringLiteral("estlct3") + f.sufixo;
    // Only transfers join the per-item tax table; sales and purchases print an empty CFOP column
    // and zero ICMS base and value.
    const bool comImpostos = tipoDocumento == 2;
    // The key clause gets an "i." prefix because both joined note tables have lct_ columns; the
    // parameter list is the same one used for the header.
    Substituto::Sql(
        QStringLiteral("select i.lct_seq, i.lct_codigo, i.lct_qtde, i.lct_vlr_total, "
                       "concat_ws(' ', c.cad_descricao, c.cad_apresentacao) descricao%1 from %2 i "
                       "left join estcad c on c.cad_codigo=i.lct_codigo%3%4 order by i.lct_seq")
            .arg(comImpostos ? QStringLiteral(", t.lct_cfop, t.lct_base_icms, t.lct_vlr_icms") : QString(),
                 itens,
                 comImpostos
                     ? QStringLiteral(" left join %1 t on t.lct_fg=i.lct_fg and t.lct_tipo=i.lct_tipo and "
                                      "t.lct_nota=i.lct_nota and t.lct_serie=i.lct_serie and "
                                      "t.lct_seq=i.lct_seq")
                           .arg(impostos)
                     : QString(),
                 QString(onde).replace(QStringLiteral("lct_"), QStringLiteral("i.lct_"))),
        chaveValores);
    // Each row is read before EXEC_PROXIMO advances, and the loop ends when the channel reports
    // end of data.
    while (!Exec_SQL(Substituto::kCanal, EXEC_EOF)) {
        ItemNota item;
        item.codigo = coluna("lct_codigo");
        item.descricao = coluna("descricao");
        item.quantidade = coluna("lct_qtde").toDouble();
        item.total = coluna("lct_vlr_total").toDouble();
        if (comImpostos) {
            item.cfop = coluna("lct_cfop");
            // Base and ICMS are totals over the items, not header fields.
            n.base += coluna("lct_base_icms").toDouble();
            n.icms += coluna("lct_vlr_icms").toDouble();
        }
        n.itens.push_back(item);
        Exec_SQL(Substituto::kCanal, EXEC_PROXIMO);
    }
    return n;
}

// Brazilian grouping and decimal comma, two places: 1234.5 becomes "1.234,50".
QString dinheiro(double v) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

// The note on one page of `pagina` (device units), as a person reads a model 1 note.
void desenhar(QPainter& p, const QRectF& pagina, const NotaImpressa& n) {
    // Device units per millimetre, 190 being 210 mm minus two 10 mm margins; at the PDF's 300 dpi
    // the width is about 2244 units, so mm is about 11.8.
    const double mm = pagina.width() / 190.0;  // the printable width of an A4 sheet
    QFont normal(QStringLiteral("DejaVu Sans"));
    normal.setPixelSize(qRound(3.2 * mm));
    QFont negrito = normal;
    negrito.setBold(true);
    QFont titulo = negrito;
    titulo.setPixelSize(qRound(5 * mm));
    p.setPen(QPen(Qt::black, 0.3 * mm));
    double y = pagina.top();
    const double x = pagina.left();
    const double w = pagina.width();
    // Captures y by reference, so every line and rule advances one shared cursor; text is placed
    // on its baseline (y plus ascent), then y moves down 1.15 line heights.
    auto linha = [&](const QString& texto, const QFont& fonte, double recuo = 0) {
        p.setFont(fonte);
        const QFontMetricsF fm(fonte);
        p.drawText(QPointF(x + recuo, y + fm.ascent()), texto);
        y += fm.height() * 1.15;
    };
    // A rule with 1 mm above and 2 mm below before the next block.
    auto regua = [&] {
        y += 1 * mm;
        p.drawLine(QPointF(x, y), QPointF(x + w, y));
        y += 2 * mm;
    };
    linha(QStringLiteral("NOTA FISCAL - MODELO 1"), titulo);
    linha(n.titulo + QStringLiteral("    Nº %1").arg(n.numero) +
              textoSerie(n.serie, QStringLiteral("    Série ")),
          negrito);
    linha(QStringLiteral("Emissão: %1 %2    Usuário: %3").arg(n.emissao, n.hora, n.usuario), normal);
    regua();
    linha(QStringLiteral("EMITENTE"), negrito);
    for (const QString& l : n.emitente) linha(l, normal, 2 * mm);
    linha(QStringLiteral("Natureza da operação: ") + n.natureza, normal, 2 * mm);
    regua();
    linha(QStringLiteral("DESTINATÁRIO"), negrito);
    for (const QString& l : n.destinatario) linha(l, normal, 2 * mm);
    if (!n.solicitante.isEmpty()) linha(QStringLiteral("Solicitante: ") + n.solicitante, normal, 2 * mm);
    regua();
    // Code, description, CFOP, quantity, unit value, total.
    const double colunas[] = {0, 18, 118, 134, 150, 170};
    const QFontMetricsF fm(normal);
    auto celula = [&](int c, const QString& texto, bool direita) {
        const double esquerda = x + colunas[c] * mm;
        // Width leaves a 1 mm gap: the description column is 118 - 18 - 1 = 99 mm, the total
        // column 190 - 170 - 1 = 19 mm.
        const double largura = ((c + 1 < 6 ? colunas[c + 1] : 190) - colunas[c] - 1) * mm;
        // Text too wide for its cell is cut with an ellipsis instead of running into the next
        // column.
        const QString cabe = fm.elidedText(texto, Qt::ElideRight, largura);
        p.drawText(QRectF(esquerda, y, largura, fm.height()),
                   (direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, cabe);
    };
    p.setFont(negrito);
    const QStringList cabecalho{QStringLiteral("Código"),   QStringLiteral("Descrição do produto"),
                                QStringLiteral("CFOP"),     QStringLiteral("Qtde"),
                                QStringLiteral("Unitário"), QStringLiteral("Total")};
    // Columns 3 to 5 (quantity, unit value, total) are right-aligned, as are their values below.
    for (int c = 0; c < 6; ++c) celula(c, cabecalho[c], c >= 3);
    y += fm.height() * 1.3;
    p.setFont(normal);
    for (const ItemNota& i : n.itens) {
        // The unit value is derived from the item total: total 30 and quantity 4 print "7,50"; a
        // zero quantity prints 0 instead of dividing.
        const double unitario = i.quantidade != 0 ? i.total / i.quantidade : 0;
        const QStringList valores{
            i.codigo,           i.descricao,      i.cfop, QString::number(i.quantidade, 'f', 0),
            dinheiro(unitario), dinheiro(i.total)};
        for (int c = 0; c < 6; ++c) celula(c, valores[c], c >= 3);
        y += fm.height() * 1.2;
    }
    regua();
    linha(QStringLiteral("Base de cálculo do ICMS: %1    Valor do ICMS: %2")
              .arg(dinheiro(n.base), dinheiro(n.icms)),
          normal);
    linha(QStringLiteral("VALOR TOTAL DA NOTA: R$ ") + dinheiro(n.total), negrito);
    // Leaves 12 mm of space above the receipt line for a signature.
    y += 12 * mm;
    linha(QStringLiteral("Recebemos os produtos constantes desta nota: ______________________________  "
                         "Data: ___/___/______"),
          normal);
}

// Draws on a paint device whose page is A4 with margins of 10 mm.
template <typename Dispositivo>
bool imprimirEm(Dispositivo& d, const NotaImpressa& n) {
    QPainter p;
    // A device that cannot be opened reports false with nothing drawn.
    if (!p.begin(&d)) return false;
    // The paint rectangle is the page minus its margins, in the device's own pixels, so the
    // drawing scales with the resolution.
    const QRect area = d.pageLayout().paintRectPixels(d.resolution());
    desenhar(p, QRectF(0, 0, area.width(), area.height()), n);
    return p.end();
}

// Must run before imprimirEm, which reads the layout set here.
void paginaA4(QPagedPaintDevice& d) {
    d.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                QPageLayout::Millimeter));
}

}  // namespace

QString Substituto::ImpressaoNota(const QString& pasta, const TReg_ParametrosModulo& parametros) {
    // The key arrives as Latin-1 bytes with a length and is trimmed before it is parsed or used in
    // the file name.
    const QString chave = QString::fromLatin1(parametros.argumento.data, parametros.argumento.len).trimmed();
    auto registrar = [&](const QString& texto) {
        Registrar(pasta, QStringLiteral("modulos"), QStringLiteral("MRQ445P impressao ") + texto);
    };
    // reservado1 carries the document kind: 0 sale, 1 purchase, 2 transfer.
    const NotaImpressa nota = lerNota(chave, parametros.reservado1);
    if (!nota.achada) {
        registrar(QStringLiteral("nota não localizada: %1 tipo=%2").arg(chave).arg(parametros.reservado1));
        return QString();
    }
    QString destino = Config(pasta, QStringLiteral("MRQ445P"), QStringLiteral("pasta")).trimmed();
    if (destino.isEmpty()) destino = QDir(pasta).filePath(QStringLiteral("impressos"));
    // Creates the folder and any missing parents.
    QDir().mkpath(destino);
    const QString arquivo = QDir(destino).absoluteFilePath(QStringLiteral("nota_%1.pdf").arg(chave));
    QPdfWriter pdf(arquivo);
    pdf.setTitle(QStringLiteral("Nota %1").arg(nota.numero) +
                 textoSerie(nota.serie, QStringLiteral(" série ")));
    pdf.setCreator(QStringLiteral("MRQ445P"));
    // 300 dpi sets the device-unit scale that desenhar derives its millimetre from.
    pdf.setResolution(300);
    paginaA4(pdf);
    // The PDF result alone decides the answer; the printer's outcome is only logged.
    const bool pdfOk = imprimirEm(pdf, nota);
    registrar(
        QStringLiteral("%1 arquivo=%2%3").arg(chave, arquivo, pdfOk ? QString() : QStringLiteral(" FALHOU")));
    QString impressora = Config(pasta, QStringLiteral("MRQ445P"), QStringLiteral("impressora")).trimmed();
    // Host parameter 42 is used only when MRQ445P.cfg names no printer; if both are blank, nothing
    // is sent to a printer.
    if (impressora.isEmpty()) impressora = Get_Parametrizacao(42).trimmed();
    if (!impressora.isEmpty()) {
        // A printer the system does not list is logged and skipped; the PDF answer is still
        // returned.
        if (QPrinterInfo::printerInfo(impressora).isNull()) {
            registrar(QStringLiteral("%1 impressora desconhecida: %2").arg(chave, impressora));
        } else {
            QPrinter printer(QPrinterInfo::printerInfo(impressora), QPrinter::HighResolution);
            printer.setDocName(QStringLiteral("Nota %1").arg(nota.numero));
            paginaA4(printer);
            registrar(QStringLiteral("%1 impressora=%2%3")
                          .arg(chave, impressora,
                               imprimirEm(printer, nota) ? QString() : QStringLiteral(" FALHOU")));
        }
    }
    // "1|key|path" posts with the key as document and the PDF as file; a failed PDF answers
    // nothing, even if printing succeeded.
    return pdfOk ? QStringLiteral("1|%1|%2").arg(chave, arquivo) : QString();
}
