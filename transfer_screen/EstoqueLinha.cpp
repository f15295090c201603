#include "transfer_screen/EstoqueLinha.h"

#include <QThread>

#include "customers/ClienteUtil.h"
#include "documents/ListaItens.h"
#include "documents/OperacoesNota.h"
#include "documents/uClass_Venda.h"
#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/MapaLinha.h"
#include "masterdata/uClass_CFOP.h"
#include "masterdata/uClass_Fornecedor.h"
#include "platform/host/Exception.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "tax/ProdutosDig.h"
#include "transfer_screen/CadastroClientes.h"
#include "transfer_screen/RegrasProcessar.h"

namespace {

namespace R = RegrasProcessar;

constexpr int kCanalLote = 4;
constexpr int kCanalPsico = 4;
constexpr int kCanalCFOP = 4;
constexpr int kGrupoSemEstoque = 14;
constexpr int kGrupoImobilizado = 15;

bool registraPsico(int operacao, const TMarcasItem& marcas) {
    return (operacao == OperacoesNota::Transferencia || operacao == OperacoesNota::SaidasPerdas) &&
           (marcas.ControladoReceita || marcas.SubstanciaControlada);
}

// The expiry the lot has in the branch's stock, else the one the line names: the lot dialog knows
// the month only and a handed-in file may name another day, and the movements must say the lot's.
QDate vencimentoGuardado(TClass_Lote& lote, int filial, std::int32_t produto, const QString& nome,
                         const QDate& informado) {
    TReg_ESTLOT chave, guardado;
    chave.FG = filial;
    chave.Codigo = produto;
    chave.Lote = nome;
    QString st;
    lote.ConsultarESTLOT(chave, guardado, st);
    return st.isEmpty() && guardado.Vencimento.isValid() ? guardado.Vencimento : informado;
}

}  // namespace

TParteRegistro ParteRegistro_Cliente(const QString& empresa, const TClienteNota& cliente,
                                     const QString& paciente) {
    TParteRegistro p;
    p.Empresa = empresa;
    p.Cliente = cliente.Codigo;
    p.CPFCNPJ = cliente.CPFCNPJ;
    // A handed-in patient is named alone: the customer's address and contacts are not his.
    if (!paciente.isEmpty()) {
        p.Nome = paciente;
        return p;
    }
    p.Nome = cliente.Nome;
    p.Endereco = Concat_EnderecoNumero(cliente.Endereco, cliente.EnderecoNum, QStringLiteral(","));
    p.Fone = cliente.Telefone;
    p.Documento = cliente.NumeroDoc;
    p.Cidade = cliente.CodCidade;
    p.Bairro = cliente.CodBairro;
    p.Numero = cliente.EnderecoNum;
    return p;
}

TParteRegistro ParteRegistro_Fornecedor(const TReg_CPACDF& fornecedor) {
    TParteRegistro p;
    p.Empresa = QString::number(fornecedor.Codigo);
    p.Cliente = QStringLiteral("0");
    p.Nome = fornecedor.Razao;
    p.Endereco = TClass_Fornecedor::Concatena_Texto(fornecedor.Endereco, fornecedor.EnderecoNum);
    p.Fone = fornecedor.Fone;
    p.CPFCNPJ = fornecedor.CNPJ;
    p.Documento = fornecedor.Inscricao;
    p.Cidade = fornecedor.Cidade;
    p.Bairro = fornecedor.CodBairro.trimmed().toInt();
    p.Numero = fornecedor.EnderecoNum;
    return p;
}

TEstoqueLinha::TEstoqueLinha(TClass_Produto& produto, TClass_Venda* venda)
    : produto_(produto), venda_(venda) {}

QString TEstoqueLinha::Lancar_Estoque(const TDocumentoEstoque& d, const TProdutos_Dig& item,
                                      const TMarcasItem& marcas, int sequencia, int cfop) {
    try {
        QString st;
        const std::optional<std::uint8_t> psico = R::Movimento_Psico(d.Operacao);
        if (psico && registraPsico(d.Operacao, marcas)) {
            if (st = Lancar_Psico(d, item, marcas, *psico); !st.isEmpty()) return st;
        }
        if (st = Cancelar_ReceitasVenda(d); !st.isEmpty()) return st;
        if (!item.InfoProduto.Lotes.trimmed().isEmpty() &&
            (marcas.PrecisaLotes() || d.Operacao == OperacoesNota::NotaConvenio)) {
            if (st = Lancar_Lotes(d, item, sequencia); !st.isEmpty()) return st;
        }
        const std::optional<std::uint8_t> operacao = R::Operacao_Estoque(d.Operacao);
        if (!operacao || d.Operacao == OperacoesNota::NotaConvenio ||
            item.InfoProduto.GrupoPrincipal == kGrupoSemEstoque)
            return QString();
        TReg_ESTRAZ r;
        r.FG = d.Filial;
        r.Codigo = item.Produto.Codigo.trimmed().toInt();
        r.Hora = d.Hora;
        r.Documento = MapaLinha::textoInteiro(d.Nota);
        r.Serie = d.Serie;
        r.Operacao = *operacao;
        r.NatOper = cfop;
        r.Vendedor = marcas.Vendedor > 0 ? marcas.Vendedor : d.Vendedor;
        r.CliForn = d.CliForn;
        r.VlrUnit = item.InfoProduto.ValorUnitario;
        r.Sinal = d.Operacao == OperacoesNota::RetornoCliente ? 1 : 0;
        r.Data = d.DataHora;
        r.Lotes = item.InfoProduto.Lotes;
        const std::int32_t qtde = item.InfoProduto.Quantidade;
        r.CMV = item.InfoProduto.GrupoPrincipal == kGrupoImobilizado
                    ? item.InfoProduto.ValorUnitario.toDouble()
                    : qtde * item.Produto.PCusto.toDouble();
        if (d.Operacao == OperacoesNota::RetornoCliente) {
            if (st = CustoMedio_Retorno(d.Filial, r, cfop); !st.isEmpty()) return st;
        }
        produto_.Processar_Quantidade(qtde, r, sequencia, true, st);
        return st;
    } catch (const std::exception& e) {
        const QString msg = QString::fromUtf8(e.what());
        if (Log) Log(QStringLiteral("Lancar_Estoque - Exception: ") + msg);
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em Lancar_Estoque "), e);
    }
}

// A customer return that brings the whole sale back (this return's quantities included, written
// with its header) cancels the sale's prescriptions, controlled line or not.
QString TEstoqueLinha::Cancelar_ReceitasVenda(const TDocumentoEstoque& d) {
    if (d.Operacao != OperacoesNota::RetornoCliente || !d.VendaOrigem || !venda_) return QString();
    const TReg_ChaveVenda& v = *d.VendaOrigem;
    if (!venda_->Get_QtdeVendidaDevolvida({v.FG, v.Operacao, v.Nota, v.Serie})) return QString();
    QString st;
    TClass_Psicotropico(kCanalPsico).Cancelar_PSIREC(TClass_Venda::Get_ChaveNota(v), st);
    return st;
}

// A customer return brings its goods back at their cost: the product's costs and stock as stored
// now, the line's cost and the CFOP's switch for the average cost go to the product's next posting.
// Costs read from a failed lookup would overwrite the average with the return's alone.
QString TEstoqueLinha::CustoMedio_Retorno(int filial, const TReg_ESTRAZ& r, int cfop) {
    QString st;
    produto_.Consultar(QString::number(r.Codigo), false, filial, st);
    if (!st.isEmpty()) return st;
    TReg_CustoMedio custo;
    produto_.Get_Qtde_Estoque(custo.QtdeEstoque, st);
    if (!st.isEmpty()) return st;
    TReg_ESTCAD produto;
    produto_.Get_Reg_ESTCAD(produto);
    custo.CustoMedioAtual = produto.CustoMedio;
    custo.CustoContabilAtual = produto.CustoContabil;
    custo.CustoMedioContabilAtual = produto.CustoMedioContabil;
    custo.ValorUnitario = Currency::fromDouble(r.CMV);
    const Currency nenhum = Currency::fromInteger(-1);
    custo.ItemValor2 = custo.ItemValor3 = custo.ItemValor1 = custo.Reserva1 = custo.ChaveTipo4 = nenhum;
    TReg_SCFCFO natureza;
    TClass_CFOP(kCanalCFOP).Consultar_By_CFOP(cfop, natureza, st, false, QString());
    if (st == QLatin1String("<.EOF.>")) st = QStringLiteral("CFOP %1 não cadastrado.").arg(cfop);
    if (!st.isEmpty()) return st;
    custo.Atualizar = natureza.CMV_Entrada ? 1 : 0;
    produto_.SetValores_CustoMedio(custo, st);
    return st;
}

QString TEstoqueLinha::Lancar_Lotes(const TDocumentoEstoque& d, const TProdutos_Dig& item, int sequencia) {
    TClass_Lote lote(kCanalLote);
    const QString& lista = item.InfoProduto.Lotes;
    const std::int32_t produto = item.Produto.Codigo.trimmed().toInt();
    const bool saida = OperacoesNota::isSaida(d.Operacao);
    const int n = TClass_Lote::Get_QtdeLotesString(lista);
    for (int i = 0; i < n; ++i) {
        TReg_LOTMOV m;
        m.FG = d.Filial;
        m.BaseOper = d.BaseOper;
        m.Nota = d.Nota;
        m.Tipo = d.TipoNota;
        m.Serie = d.Serie;
        m.CodForn = d.FornecedorLote;
        m.Codigo = produto;
        m.SeqInNF = sequencia;
        m.SeqItemLote = i;
        TClass_Lote::Get_LoteString(lista, i, m.Lote, m.Fabricacao, m.Vencimento, m.QtdeLote, m.RegMS);
        m.Vencimento = vencimentoGuardado(lote, d.Filial, produto, m.Lote, m.Vencimento);
        m.QtdeItem = item.InfoProduto.Quantidade;
        QString st;
        lote.CadastrarMovimento(m, st);
        if (!st.isEmpty()) return QStringLiteral("<Lancar_LOTMOV> : ") + st;
        if (!d.SaldoLote) continue;
        TReg_ESTLOT saldo;
        saldo.FG = d.Filial;
        saldo.Codigo = produto;
        saldo.Lote = m.Lote;
        saldo.Fabricacao = m.Fabricacao;
        saldo.Vencimento = m.Vencimento;
        saldo.Qtde = m.QtdeLote;
        saldo.RegMS = m.RegMS;
        lote.Update_ESTLOT(saldo, !saida, st);
        if (!st.isEmpty()) return QStringLiteral("<Lancar_ESTLOT> : ") + st;
    }
    return QString();
}

// A prescription handed in with the line (a re-emitted transfer) goes into the register entry;
// without one the posting date stands for the prescription's.
void TEstoqueLinha::Aplicar_Receita(const TReceitaItem& receita, const QDate& lancamento, TReg_ESTPSI& r) {
    const bool entregue = !receita.NomePrescritor.isEmpty() ||
                          (!receita.Numero.isEmpty() && receita.Numero != QLatin1String("0"));
    r.DtReceita = DateUtil::textoData(entregue && receita.Data.isValid() ? receita.Data : lancamento);
    if (!entregue) return;
    r.Receita = receita.Numero;
    r.NomeMedico = receita.NomePrescritor;
    r.CRMMedico = receita.NumeroConselho;
    r.Conselho = static_cast<std::uint8_t>(receita.TipoConselho.toInt());
    r.OrgaoEmi = receita.OrgaoEmissor;
}

// One register entry per lot of a controlled line, with the note's party.
QString TEstoqueLinha::Lancar_Psico(const TDocumentoEstoque& d, const TProdutos_Dig& item,
                                    const TMarcasItem& marcas, std::uint8_t movimento) {
    TClass_Psicotropico psico(kCanalPsico);
    TClass_Lote lote(kCanalLote);
    const QString& lista = item.InfoProduto.Lotes;
    const int n = TClass_Lote::Get_QtdeLotesString(lista);
    const QTime hora = d.DataHora.time();
    for (int i = 0; i < n; ++i) {
        TReg_ESTPSI r;
        TClass_Psicotropico::Init_Reg_ESTPSI(r);
        r.FG = d.Filial;
        r.DtEmissao = d.DataHora.date();
        r.Codigo = item.Produto.Codigo.trimmed().toInt();
        r.Key = QStringLiteral("1%1%2%3").arg(hora.hour()).arg(hora.minute()).arg(hora.second()).toInt();
        r.SubSeq = QTime::currentTime().second() * 1000 + QTime::currentTime().msec();
        const TParteRegistro& p = d.Parte;
        r.Empresa = p.Empresa;
        r.Cliente = p.Cliente;
        r.Razao = r.RazaoCompr = p.Nome;
        r.Endereco = p.Endereco;
        r.Fone = p.Fone;
        r.CNPJ = r.CNPJCompr = p.CPFCNPJ;
        r.Inscricao = p.Documento;
        r.Cidade = p.Cidade;
        r.Bairro = p.Bairro;
        r.Numero = p.Numero;
        r.Vend = marcas.Vendedor > 0 ? marcas.Vendedor : d.Vendedor;
        Aplicar_Receita(marcas.Receita, d.DataHora.date(), r);
        r.Nota = d.Nota;
        r.SerieNota = d.Serie;
        r.DtLcto = d.DataHora.date();
        r.Farmaceutico = d.Farmaceutico;
        r.Situacao = d.RegistroPsico ? 2 : 0;
        if (!d.RegistroPsico) {
            r.RespLiberacao = d.Farmaceutico;
            r.DtLiberacao = d.DataHora.date();
        }
        r.MotivoPerda = d.Operacao == OperacoesNota::SaidasPerdas
                            ? marcas.MotivoPerda
                            : TClass_Psicotropico::Get_MotivoPerda_ByNum(2);
        r.Sinal = movimento;
        r.BaseOper = d.BaseOperPsico;
        r.TipoNota = d.TipoNota;
        QDate fabricacao, validade;
        TClass_Lote::Get_LoteString(lista, i, r.Lote, fabricacao, validade, r.Qtde, r.RegMS);
        r.DtVencLote = DateUtil::textoData(vencimentoGuardado(lote, d.Filial, r.Codigo, r.Lote, validade));
        r.FabricacaoLote = fabricacao.isValid() ? DateUtil::textoData(fabricacao) : QString();
        r.SeqItemNota = 0;
        QString st;
        psico.Set_Inclusao(true);
        psico.Gravar_Alterar(r, true, st);
        if (!st.isEmpty()) return st;
        QThread::msleep(2);
    }
    return QString();
}
