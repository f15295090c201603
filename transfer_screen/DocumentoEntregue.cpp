#include "transfer_screen/DocumentoEntregue.h"

#include <QFile>
#include <algorithm>
#include <optional>

#include "documents/OperacoesNota.h"
#include "framework/DateUtil.h"
#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"

namespace DocumentoEntregue {

namespace {

const QString kSemMensagem = QStringLiteral("<.NO_MSG.>");
const QString kFechar = QStringLiteral("<.NO_MSG.CLOSE>");

}  // namespace

Carregador Carregador_DoModo(const TModoInvocacao& modo) {
    if (modo.isModo_PrintNFConvenio()) return Carregador::PgtoConvenio;
    if (modo.isModo_ReemissaoMRQ445()) return Carregador::ReemissaoMRQ445;
    if (modo.isModo_PrintNFRetornoCliente()) return Carregador::RetornoClienteMRQ420;
    if (modo.isModo_SolicTransfTOV408() || modo.isModo_Wyn450_Tov471()) return Carregador::SolicTransfTOV408;
    if (modo.isModo_PerdasBalancoTOV535()) return Carregador::PerdasBalancoTOV535;
    return Carregador::Nenhum;
}

QString Nome(Carregador carregador) {
    switch (carregador) {
        case Carregador::PgtoConvenio:
            return QStringLiteral("Carrega_Nota_PgtoConvenio");
        case Carregador::ReemissaoMRQ445:
            return QStringLiteral("Carrega_Nota_Reemissao_MRQ445");
        case Carregador::RetornoClienteMRQ420:
            return QStringLiteral("Carrega_Nota_Retorno_ClienteMRQ420");
        case Carregador::SolicTransfTOV408:
            return QStringLiteral("Carrega_Nota_SolicTransf_TOV408");
        case Carregador::PerdasBalancoTOV535:
            return QStringLiteral("Carrega_Nota_Perdas_BalancoConfrontoTOV535");
        case Carregador::Nenhum:
            break;
    }
    return QString();
}

int Operacao(Carregador carregador) {
    switch (carregador) {
        case Carregador::PgtoConvenio:
            return OperacoesNota::NotaConvenio;
        case Carregador::RetornoClienteMRQ420:
            return OperacoesNota::RetornoCliente;
        case Carregador::PerdasBalancoTOV535:
            return OperacoesNota::SaidasPerdas;
        default:
            return OperacoesNota::Transferencia;
    }
}

int Coluna_Valor(Carregador carregador) {
    return carregador == Carregador::PgtoConvenio || carregador == Carregador::RetornoClienteMRQ420 ? 7 : 5;
}

QList<TLinha> Ler_Linhas(const QStringList& linhas, int colunaValor) {
    const int tamanho = colunaValor == 7 ? 300 : 400;
    QList<TLinha> lidas;
    for (const QString& linha : linhas) {
        const QString codigo = linha.left(3).trimmed();
        TLinha l;
        l.Numero = static_cast<int>(lidas.size()) + 1;
        const bool digitos = !codigo.isEmpty() &&
                             std::all_of(codigo.begin(), codigo.end(), [](QChar c) { return c.isDigit(); });
        if (!digitos)
            throw EArquivoIlegivel(Na_Linha(
                l.Numero, linha.trimmed().isEmpty() ? QStringLiteral("linha em branco")
                                                    : QStringLiteral("código \"%1\" ilegível").arg(codigo)));
        l.Codigo = codigo.toInt();
        l.Valor = linha.mid(colunaValor - 1, tamanho).trimmed();
        lidas.append(l);
    }
    return lidas;
}

QString Na_Linha(int numero, const QString& status) {
    if (numero <= 0 || status.isEmpty() || status == kSemMensagem || status.contains(kFechar)) return status;
    return QStringLiteral("Linha %1 do arquivo: %2").arg(numero).arg(status);
}

QString Erro_Consulta(const QString& inicio, const QString& status, const QString& naoLocalizado) {
    return inicio + (status.isEmpty() || status == QLatin1String("<.EOF.>") ? naoLocalizado : status);
}

QString Campo(const QString& valor, int inicio, int tamanho) {
    return valor.mid(inicio - 1, tamanho).trimmed();
}

Currency Valor_Exigido(const QString& valor, int inicio, int tamanho) {
    const QString texto = Campo(valor, inicio, tamanho);
    const std::optional<Currency> v = Currency::parse(texto);
    if (!v)
        throw EArquivoIlegivel(QStringLiteral("o valor \"%1\" (posições %2 a %3) é ilegível")
                                   .arg(texto)
                                   .arg(inicio)
                                   .arg(inicio + tamanho - 1));
    return *v;
}

std::int32_t Inteiro_Exigido(const QString& texto) {
    bool ok = false;
    const int v = texto.toInt(&ok);
    if (!ok) throw EArquivoIlegivel(QStringLiteral("\"%1\" não é um número inteiro").arg(texto));
    return v;
}

// An item's quantity, columns 9-14: a whole number above zero. A sign or a zero is a damaged line,
// never a line that moves stock the other way or nothing.
std::int32_t Quantidade_Exigida(const QString& valor, const QString& produto) {
    const QString quantidade = Campo(valor, 9, 6);
    bool ok = false;
    const int v = quantidade.toInt(&ok);
    if (!ok)
        throw EArquivoIlegivel(QStringLiteral("a quantidade \"%1\" do produto %2 não é um número inteiro")
                                   .arg(quantidade, produto));
    if (v <= 0)
        throw EArquivoIlegivel(QStringLiteral("a quantidade \"%1\" do produto %2 não é maior que zero")
                                   .arg(quantidade, produto));
    return v;
}

TItemTransferencia Ler_ItemTransferencia(const QString& valor, bool comUnitario) {
    TItemTransferencia i;
    i.Produto = Campo(valor, 1, 8);
    if (i.Produto.isEmpty()) throw EArquivoIlegivel(QStringLiteral("item sem o código do produto"));
    i.Quantidade = Quantidade_Exigida(valor, i.Produto);
    if (comUnitario) i.Unitario = Valor_Exigido(valor, 15, 10);
    return i;
}

Currency TItemValores::PercentualDesconto() const {
    if (Bruto == Currency()) throw EArquivoIlegivel(QStringLiteral("o total bruto do item é zero"));
    return Currency::fromInteger(100) - Liquido * Currency::fromInteger(100) / Bruto;
}

TItemValores Ler_ItemValores(const QString& valor) {
    TItemValores i;
    i.Produto = Campo(valor, 1, 8);
    i.Quantidade = Quantidade_Exigida(valor, i.Produto);
    i.Unitario = Valor_Exigido(valor, 15, 12);
    i.Bruto = Valor_Exigido(valor, 27, 12);
    Valor_Exigido(valor, 39, 12);
    i.Liquido = Valor_Exigido(valor, 51, 12);
    return i;
}

QStringList Ler_Arquivo(const QString& caminho) {
    QFile f(caminho);
    if (caminho.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral(
                "Não foi possível abrir o arquivo \"%1\": o arquivo não existe ou não pode ser lido.")
                .arg(caminho));
    QString texto = Win1252::decode(f.readAll());
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (texto.endsWith(QLatin1Char('\n'))) texto.chop(1);
    return texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n'));
}

TAcao Acao_Status(Carregador carregador, const TModoInvocacao& modo, const QString& status) {
    TAcao a;
    switch (carregador) {
        case Carregador::PgtoConvenio:
        case Carregador::ReemissaoMRQ445:
        case Carregador::RetornoClienteMRQ420: {
            const bool fechaComMarca = carregador != Carregador::ReemissaoMRQ445 && status == kFechar;
            if (status.isEmpty() || fechaComMarca) {
                a.Fechar = true;
                return a;
            }
            a.DesabilitarProcessar = true;
            a.Mostrar = a.AvisoProcessar = status != kSemMensagem;
            a.Parar = true;
            return a;
        }
        case Carregador::SolicTransfTOV408:
            if (status.isEmpty()) return a;
            a.Parar = true;
            if (status.contains(kFechar)) {
                a.Fechar = true;
                return a;
            }
            a.Mostrar = status != kSemMensagem;
            a.Fechar = modo.isModo_SolicTransfTOV408() &&
                       (status.contains(QStringLiteral(
                            " não possui saldo suficiente para atender a solicitação transferência")) ||
                        status.contains(
                            QStringLiteral("Caixa já está fechado para usuário/terminal de lançamento: ")));
            // A refused request stays open with the lines read before the refusal: F4 must not post
            // part of it.
            a.DesabilitarProcessar = !a.Fechar;
            a.AvisoProcessar = a.DesabilitarProcessar && a.Mostrar;
            return a;
        case Carregador::PerdasBalancoTOV535:
            if (status.isEmpty()) return a;
            a.Mostrar = status != kSemMensagem;
            a.Fechar = a.Parar = true;
            return a;
        case Carregador::Nenhum:
            break;
    }
    return a;
}

QString Linha_PrdsAtendidos(const QString& produto, qint64 quantidade) {
    return QStringLiteral("010=") + produto.leftJustified(8, QLatin1Char(' '), true) +
           QString::number(quantidade).leftJustified(6, QLatin1Char(' '), true);
}

// Patient 1-50, council state 121-122, prescriber 123-162, council number 163-172, council kind
// 173-174 (invalid: 0), prescription number 175-189, prescription date 242-251; the columns between
// hold data this system does not keep.
TReceitaEntregue Ler_Receita(const QString& valor) {
    const auto campo = [&valor](int inicio, int tamanho) { return valor.mid(inicio - 1, tamanho).trimmed(); };
    TReceitaEntregue r;
    r.NomeCliente = campo(1, 50);
    r.Receita.UFConselho = campo(121, 2);
    r.Receita.NomePrescritor = campo(123, 40);
    r.Receita.NumeroConselho = campo(163, 10);
    bool ok = false;
    const int tipo = campo(173, 2).toInt(&ok);
    r.Receita.TipoConselho = QString::number(ok ? tipo : 0);
    r.Receita.Numero = campo(175, 15);
    r.Receita.Data = DateUtil::dataDeTexto(campo(242, 10));
    return r;
}

}  // namespace DocumentoEntregue
