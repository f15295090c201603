/*
 * Prints a note's receipt on a TDKPrinter by placing texts at a column and a line on a
 * 40-character grid. Gerar resets the line counter, starts the printer and then writes the title,
 * header, parties, seller block, item lines and totals, in that order. Itens answers the sum of
 * the line values, which Totais prints, so Totais must run after it. Every text goes through
 * Escrever at the current linha_, and every new line goes through Avancar_LinhaRelatorio, which
 * alone breaks the pages.
 */
#include "transfer_screen/ui/ImpressaoRecibo.h"

#include "controls/FormataFloat.h"
#include "controls/ui/DKPrinter.h"
#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "products/uClass_Lote.h"

namespace {

using Op = OperacoesNota::Operacao;

constexpr int kLargura = 40;
// A rule of dashes as wide as the receipt, used to frame the header and the item block.
const QString kTraco = QString(kLargura, QLatin1Char('-'));

// Padded on the left to the width, never cut.
QString direita(const QString& texto, int largura) {
    // rightJustified keeps longer texts whole, so "12" at width 4 becomes "  12", while "12345"
    // stays five characters and runs into the next column.
    return texto.rightJustified(largura, QLatin1Char(' '));
}

// The lot number of the first entry of a line's lot list.
QString primeiroLote(const QString& lotes) {
    QString lote, registro;
    QDate fabricacao, validade;
    std::int32_t quantidade = 0;
    // Index 0 selects the first entry. The dates, quantity and registration are read only because
    // the call needs them, and they are dropped.
    TClass_Lote::Get_LoteString(lotes, 0, lote, fabricacao, validade, quantidade, registro);
    return lote;
}

}  // namespace

TReciboNota::TReciboNota(TDKPrinter& impressora, int linhasPagina)
    : impressora_(impressora), linhasPagina_(linhasPagina) {}

void TReciboNota::Avancar_LinhaRelatorio(int n) {
    linha_ = static_cast<std::uint8_t>(linha_ + n);
    if (linha_ > linhasPagina_) {
        linha_ = 1;
        impressora_.Nova_Pagina();
    }
}

void TReciboNota::Escrever(int coluna, const QString& texto) {
    impressora_.Escrever(static_cast<std::uint8_t>(coluna), linha_, texto);
}

void TReciboNota::Gerar(const TDadosRecibo& d) {
    linha_ = 0;
    impressora_.Iniciar();
    impressora_.FonteRapida = TFonte{TTipoFonte::Negrita};
    Avancar_LinhaRelatorio(1);
    const QString titulo = ReciboNota::Titulo(d.Operacao);
    if (!titulo.isEmpty()) Escrever(8, titulo);
    // The title keeps the bold font; the rest of the receipt is compressed unless the printer is
    // flagged Bematech.
    if (!d.Bematech) impressora_.FonteRapida = TFonte{TTipoFonte::Comprimido};
    Cabecalho(d);
    Partes(d);
    Vendedor(d);
    Totais(d, Itens(d));
}

void TReciboNota::Cabecalho(const TDadosRecibo& d) {
    Avancar_LinhaRelatorio(1);
    Escrever(1, kTraco);
    Avancar_LinhaRelatorio(1);
    Escrever(1, d.Cabecalho);
    Avancar_LinhaRelatorio(1);
    Escrever(1, QStringLiteral("Telefone.: ") + d.Telefone);
    // The time shares the phone line, starting at column 29.
    Escrever(29, d.Hora.toString(QStringLiteral("hh:mm:ss")));
    Avancar_LinhaRelatorio(1);
    Escrever(1, kTraco);
}

void TReciboNota::Partes(const TDadosRecibo& d) {
    Avancar_LinhaRelatorio(1);
    // Familia 0 prints only the supplier; any other value prints the agreement company and then
    // the customer as agreement code, customer code and name.
    if (d.Familia == 0) {
        Escrever(1, QStringLiteral("Forneced: ") + d.NomeFornecedor.left(22));
    } else {
        Escrever(1, QStringLiteral("Empresa.: ") + d.NomeConvenio.left(30));
        Avancar_LinhaRelatorio(1);
        Escrever(1, QStringLiteral("Cliente.:"));
        Escrever(10, d.CodigoConvenio + QLatin1Char('.') + d.CodigoCliente + QLatin1Char('-') +
                         d.NomeCliente.left(22));
    }
    Avancar_LinhaRelatorio(1);
    Escrever(1, QStringLiteral("Usuario ") + d.Usuario);
    Avancar_LinhaRelatorio(1);
    Escrever(1, QStringLiteral("Pedido..: ") + QString::number(d.Numero));
    Escrever(18, QStringLiteral("Dt Emis.: ") + d.DataLancamento.toString(QStringLiteral("dd/MM/yyyy")));
}

void TReciboNota::Vendedor(const TDadosRecibo& d) {
    if (d.Operacao == Op::Transferencia || d.Operacao == Op::SaidasNaoEspecificadas ||
        d.Operacao == Op::SaidasFidelidade || d.Operacao == Op::TransferenciaImobilizado) {
        Avancar_LinhaRelatorio(1);
        Escrever(1, QStringLiteral("Vend.: ") + d.CodigoVendedor);
        Escrever(11, d.NomeVendedor.left(15));
        Avancar_LinhaRelatorio(1);
        // Only the fidelity exit prints points, and it prints the note's points only when they are
        // above zero.
        if (d.Operacao == Op::SaidasFidelidade) {
            Escrever(1, QStringLiteral("Ptos Cliente.: ") + QString::number(d.PontosCliente));
            if (d.PontosNota > 0) {
                Avancar_LinhaRelatorio(1);
                Escrever(1, QStringLiteral("Ptos Nota....: ") + QString::number(d.PontosNota));
            }
        }
    }
    // A link made only of blanks is skipped; the requester is printed whenever it is not empty.
    if (!d.VinculoPedido.trimmed().isEmpty()) {
        Avancar_LinhaRelatorio(1);
        Escrever(1, d.VinculoPedido);
    }
    if (!d.Solicitante.isEmpty()) {
        Avancar_LinhaRelatorio(1);
        Escrever(1, QStringLiteral("Solic: ") + d.Solicitante);
    }
}

// The column headers and the lines; answers the note total.
Currency TReciboNota::Itens(const TDadosRecibo& d) {
    Avancar_LinhaRelatorio(1);
    Escrever(1, kTraco);
    Avancar_LinhaRelatorio(1);
    Escrever(1, QStringLiteral("Descricao do Produto"));
    // Only the last line decides; written with the header so that it stays on the header's page
    // when the lines break the page.
    if (!d.Itens.empty() && !d.Itens.back().Lotes.isEmpty()) Escrever(30, QStringLiteral("Lote"));
    Avancar_LinhaRelatorio(1);
    Escrever(5, QStringLiteral("Codigo barra   Qtde           Total"));
    // Descriptions are printed when asked for, or always for a D1 note of a transfer or
    // fixed-asset operation.
    const bool descricao = d.DescricaoItens || (d.TipoNota == RegrasNota::D1 &&
                                                ReciboNota::TransferenciaOuImobilizado(d.Operacao));
    Currency total;
    for (const TItemRecibo& item : d.Itens) {
        const bool comLotes = !item.Lotes.isEmpty();
        if (descricao) {
            Avancar_LinhaRelatorio(1);
            Escrever(1,
                     (item.Descricao + QLatin1Char(' ') + item.Apresentacao).left(comLotes ? 29 : kLargura));
            if (comLotes) Escrever(31, primeiroLote(item.Lotes));
        }
        // Without the description each line still gets a line of its own under the column
        // headers, instead of every total landing on the header line.
        Avancar_LinhaRelatorio(1);
        Escrever(5, item.CodBarra);
        Escrever(20, direita(QString::number(item.Quantidade), 4));
        // The line value is the unit price times the quantity, for example 2.50 × 4 = 10.00, and
        // it is summed into the total that is answered.
        const Currency valor = item.ValorUnitario * item.Quantidade;
        total += valor;
        Escrever(32, direita(Formata_Float(QStringLiteral("####0.00"), valor), 8));
    }
    return total;
}

void TReciboNota::Totais(const TDadosRecibo& d, Currency total) {
    Avancar_LinhaRelatorio(1);
    Escrever(24, QStringLiteral("Total:"));
    Escrever(30, direita(Formata_Float(QStringLiteral("#######.00"), total), 10));
    ListaItens::TMoedas moedas;
    // The four currency lines print only when Converter_Moedas succeeds with the note's quotes.
    if (ListaItens::Converter_Moedas(total, d.Cotacoes, moedas)) {
        const auto moeda = [&](const QString& rotulo, const QString& valor) {
            Avancar_LinhaRelatorio(1);
            Escrever(18, rotulo + direita(valor, 8));
        };
        const QString formato = QStringLiteral("###0.00");
        moeda(QStringLiteral("Total Dolar..:"), Formata_Float(formato, moedas.Dolar));
        moeda(QStringLiteral("Total Peso...:"), Formata_Float(formato, moedas.Peso));
        moeda(QStringLiteral("Total Guarani:"),
              Formata_Float(QStringLiteral("###0,000"), moedas.Guarani).right(8));
        moeda(QStringLiteral("Total Euro...:"), Formata_Float(formato, moedas.Euro));
    }
    // Skips one blank line before the signature.
    Avancar_LinhaRelatorio(2);
    Escrever(1, QStringLiteral("Assinatura:_____________________________"));
    // The count passes through std::uint8_t, so it lies between 0 and 255. Each step writes an
    // empty text, which feeds the paper past the signature.
    const int avanco = static_cast<std::uint8_t>(d.AvancoPapel);
    for (int i = 0; i < avanco; ++i) {
        Avancar_LinhaRelatorio(1);
        Escrever(1, QString());
    }
}
