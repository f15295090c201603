// Stand-in of the suite's standard lookup library: one list dialog over the table of each lookup
// kind, read through the host's database library on query channel 5. Compiled once for
// "consulta_padrao.so" and its variant "consulta_padraoqd.so"; each adds its own entry
// (consulta_padrao_entrada.cpp).
// The chosen row comes back as code, description and a third text (the state of a city, the bank
// of an account). By box mode (see SubstitutoComum.h, name "consulta_padrao"):
//   interactive: the dialog; Enter or double click chooses, Escape cancels;
//   scripted:    the next line of the script is the code chosen, "#CANCELAR" cancels;
//   unattended:  "desassistido.<kind>=<code>" of the configuration, or nothing chosen.
// Every call and its answer go to "consulta_padrao.log".

#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>

#include "platform/SubstitutoComum.h"
#include "platform/host/RegistrosOpacos.h"
#include "platform/host/dk_cmyf.h"
#include "platform/partners/ConsultaPadrao.h"
#include "platform/partners/ConsultaPadraoCorpo.h"

namespace {

// The name used to find the box mode, the script, the configuration and the log.
const QString kNome = QStringLiteral("consulta_padrao");
constexpr int kCanal = 5;

// Maps one lookup kind to its table and columns. Every text here is pasted directly into the SQL
// statement.
struct Tabela {
    uint8_t tipo;
    const char* titulo;
    const char* tabela;
    const char* codigo;
    const char* descricao;
    const char* terceiro;
    const char* ativo;   // condition of the rows offered
    const char* filtro;  // column compared with the filter text, when one is given
};

// The third column differs per kind, and banks and sections reuse a code column as their third
// text. A null filter column means the caller's filter text is ignored for that kind. The sections
// condition "1 = 1" offers every row.
constexpr Tabela kTabelas[] = {
    {TipoConsulta::kVendedores, "Consulta de Vendedores", "carven", "ven_cod_vend", "ven_nome", "ven_tipo",
     "ven_situacao <> 1", nullptr},
    {TipoConsulta::kCidades, "Consulta de Cidades", "carcid", "cid_cidade", "cid_nome", "cid_uf",
     "cid_situacao <> 1", "cid_uf"},
    {TipoConsulta::kFornecedores, "Consulta de Fornecedores", "cpacdf", "cdf_cod_forn", "cdf_razao",
     "cdf_cnpj", "cdf_situacao <> 1", nullptr},
    {TipoConsulta::kContasBancarias, "Consulta de Contas Bancárias", "scbcta", "cta_conta", "cta_nome",
     "cta_banco", "cta_situacao <> 1", "cta_banco"},
    {TipoConsulta::kConvenios, "Consulta de Convênios", "caremp", "emp_empresa", "emp_razao", "emp_cnpj",
     "emp_situacao <> 1", nullptr},
    {TipoConsulta::kBancos, "Consulta de Bancos", "scbcad", "cad_banco", "cad_nome", "cad_banco",
     "cad_situacao <> 1", nullptr},
    {TipoConsulta::kBairros, "Consulta de Bairros", "cadbai", "bai_codigo", "bai_nome", "bai_cidade",
     "bai_situacao <> 1", "bai_cidade"},
    {TipoConsulta::kSecoes, "Consulta de Seções", "estsec", "sec_secao", "sec_descricao", "sec_secao",
     "1 = 1", nullptr},
};

// A linear search over the table list. An unknown kind gives null, and Entrada then answers an
// empty record without opening a dialog.
const Tabela* tabelaDo(uint8_t tipo) {
    for (const Tabela& t : kTabelas)
        if (t.tipo == tipo) return &t;
    return nullptr;
}

QString texto(const ShortString& s) {
    return QString::fromLatin1(s.data, s.len);
}

struct Linha {
    QString codigo, descricao, terceiro;
};

// Rows of the kind, optionally of one code, whose description starts with or contains `busca`.
QList<Linha> consulta(const Tabela& t, const QString& filtro, const QString& codigo) {
    // The aliases give every table the column names codigo, descricao and terceiro, which the read
    // loop below relies on. For cities with a filter, the statement becomes "select cid_cidade as
    // codigo, cid_nome as descricao, cid_uf as terceiro from carcid where cid_situacao <> 1 and
    // cid_uf = :filtro order by 2 limit 500", sorted by description and capped at 500 rows.
    QString sql = QStringLiteral("select %1 as codigo, %2 as descricao, %3 as terceiro from %4 where %5")
                      .arg(QLatin1String(t.codigo), QLatin1String(t.descricao), QLatin1String(t.terceiro),
                           QLatin1String(t.tabela), QLatin1String(t.ativo));
    // The filter applies only when the kind has a filter column and the filter text is not blank
    // once trimmed.
    const bool comFiltro = t.filtro && !filtro.trimmed().isEmpty();
    if (comFiltro) sql += QStringLiteral(" and %1 = :filtro").arg(QLatin1String(t.filtro));
    // A null code (the interactive path) lists every row. A non-null code, even an empty one,
    // restricts the list to that code.
    if (!codigo.isNull()) sql += QStringLiteral(" and %1 = :codigo").arg(QLatin1String(t.codigo));
    sql += QStringLiteral(" order by 2 limit 500");
    Envia_Parametro(sql, 1);
    // Only the first Instr_SQL call of this statement carries 1. Values are bound in placeholder
    // order, filter first and then code. When nothing is bound, a single call with
    // SQL_SEM_PARAMETROS is still made before the statement is opened.
    int primeiro = 1;
    if (comFiltro) {
        Instr_SQL(kCanal, primeiro, SQL_TEXTO, filtro.trimmed());
        primeiro = 0;
    }
    if (!codigo.isNull()) {
        Instr_SQL(kCanal, primeiro, SQL_TEXTO, codigo);
        primeiro = 0;
    }
    if (primeiro) Instr_SQL(kCanal, 1, SQL_SEM_PARAMETROS, QString());
    Exec_SQL(kCanal, EXEC_ABRIR);
    QList<Linha> linhas;
    // Reads row by row until Exec_SQL reports the end; each step advances with EXEC_PROXIMO.
    while (!Exec_SQL(kCanal, EXEC_EOF)) {
        linhas.append({Ret_Parametro(kCanal, QStringLiteral("codigo")),
                       Ret_Parametro(kCanal, QStringLiteral("descricao")),
                       Ret_Parametro(kCanal, QStringLiteral("terceiro"))});
        Exec_SQL(kCanal, EXEC_PROXIMO);
    }
    return linhas;
}

// The list dialog: a search line over a table of code and description.
class DialogoConsulta : public QDialog {
public:
    // Receives every row of the kind at once; typing in the search line only filters that list
    // locally and does not query again.
    DialogoConsulta(const Tabela& t, const QList<Linha>& linhas, const QString& busca)
        : QDialog(QApplication::activeWindow()), linhas_(linhas) {
        setObjectName(QStringLiteral("TFConsultaPadrao"));
        setWindowTitle(QString::fromUtf8(t.titulo));
        auto* lay = new QVBoxLayout(this);
        auto* rotulo = new QLabel(QStringLiteral("Pesquisar:"), this);
        lay->addWidget(rotulo);
        busca_ = new QLineEdit(busca, this);
        busca_->setObjectName(QStringLiteral("edtPesquisa"));
        lay->addWidget(busca_);
        grade_ = new QTableWidget(this);
        grade_->setObjectName(QStringLiteral("grdConsulta"));
        grade_->setColumnCount(2);
        grade_->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
        grade_->horizontalHeader()->setStretchLastSection(true);
        grade_->verticalHeader()->hide();
        grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
        grade_->setSelectionMode(QAbstractItemView::SingleSelection);
        grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lay->addWidget(grade_);
        connect(busca_, &QLineEdit::textChanged, this, [this] { preenche(); });
        connect(grade_, &QTableWidget::cellDoubleClicked, this, [this] { escolhe(); });
        // Both widgets pass their keys through eventFilter. Enter then chooses from either one,
        // and the arrow keys typed in the search line move the grid's selection.
        busca_->installEventFilter(this);
        grade_->installEventFilter(this);
        preenche();
        resize(460, 320);
    }
    // An index into linches_, not a grid row; it stays -1 unless a row was chosen.
    int escolhida = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                escolhe();
                return true;
            }
            if (o == busca_ && (k == Qt::Key_Down || k == Qt::Key_Up)) {
                // Clamped to the grid's rows. With no current row (-1), Up gives -2, which becomes
                // row 0.
                const int r =
                    qBound(0, grade_->currentRow() + (k == Qt::Key_Down ? 1 : -1), grade_->rowCount() - 1);
                grade_->selectRow(r);
                return true;
            }
        }
        return QDialog::eventFilter(o, e);
    }

private:
    // A row is kept when its description contains the search text (case-insensitive) or its code
    // starts with it (case-sensitive). Each row carries its index in linhas_, so choosing still
    // works after filtering. For rows "10 Ana" and "20 Bia", typing "2" shows only code 20, which
    // carries index 1.
    void preenche() {
        const QString b = busca_->text().trimmed();
        grade_->setRowCount(0);
        for (int i = 0; i < linhas_.size(); ++i) {
            const Linha& l = linhas_[i];
            if (!b.isEmpty() && !l.descricao.contains(b, Qt::CaseInsensitive) && !l.codigo.startsWith(b))
                continue;
            const int r = grade_->rowCount();
            grade_->insertRow(r);
            auto* c = new QTableWidgetItem(l.codigo);
            c->setData(Qt::UserRole, i);
            grade_->setItem(r, 0, c);
            grade_->setItem(r, 1, new QTableWidgetItem(l.descricao));
        }
        // Preselecting the first visible row lets Enter choose without any arrow key.
        if (grade_->rowCount() > 0) grade_->selectRow(0);
    }
    // With no current row, for example when the search hides every row, Enter leaves the dialog
    // open.
    void escolhe() {
        const int r = grade_->currentRow();
        if (r < 0) return;
        escolhida = grade_->item(r, 0)->data(Qt::UserRole).toInt();
        accept();
    }
    QList<Linha> linhas_;
    QLineEdit* busca_ = nullptr;
    QTableWidget* grade_ = nullptr;
};

// The code chosen by the mode in force; a null text when nothing was chosen.
bool escolhe(const Tabela& t, const TReg_ConsultaPadrao& c, Linha& escolhida) {
    const QString dir = Substituto::Pasta(reinterpret_cast<const void*>(&tabelaDo));
    const QString filtro = texto(c.entrada.filtro);
    QString codigo;
    switch (Substituto::ModoAtual(dir, kNome)) {
        case Substituto::Modo::Interativo: {
            const QList<Linha> linhas = consulta(t, filtro, QString());
            DialogoConsulta d(t, linhas, texto(c.entrada.texto));
            if (d.exec() != QDialog::Accepted || d.escolhida < 0) return false;
            escolhida = linhas[d.escolhida];
            return true;
        }
        case Substituto::Modo::Roteirizado:
            // When the script has run out, the event is logged and the code stays empty, so
            // nothing is chosen.
            if (!Substituto::ProximaResposta(dir, kNome, codigo))
                Substituto::Registrar(dir, kNome, QStringLiteral("SEM ROTEIRO"));
            break;
        case Substituto::Modo::Desassistido:
            // The key uses the kind's number, so each kind can have its own unattended answer.
            codigo = Substituto::Config(dir, kNome, QStringLiteral("desassistido.%1").arg(t.tipo));
            break;
    }
    if (codigo.isEmpty() || codigo == QLatin1String("#CANCELAR")) return false;
    // A code that is missing, inactive or excluded by the filter yields no rows, so nothing is
    // chosen.
    const QList<Linha> linhas = consulta(t, filtro, codigo);
    if (linhas.isEmpty()) return false;
    escolhida = linhas.first();
    return true;
}

}  // namespace

// Clears the reply first, so a cancel, an unknown kind or an unmatched code all come back as empty
// fields. Every call, chosen or not, is logged with its answer, or "(nada)".
void ConsultaPadraoSubstituto::Entrada(RegistroOpaco::RetornoConsultaPadrao* retornoOpaco,
                                       const RegistroOpaco::ConsultaPadrao& consultaOpaca) {
    // The caller passed its own records; the entry file only saw their bytes.
    TReg_RetornoConsultaPadrao* retorno = reinterpret_cast<TReg_RetornoConsultaPadrao*>(retornoOpaco);
    TReg_ConsultaPadrao consulta;
    // Works on a copy read with the layout of TReg_ConsultaPadrao.
    std::memcpy(&consulta, &consultaOpaca, sizeof consulta);
    const QString dir = Substituto::Pasta(reinterpret_cast<const void*>(&tabelaDo));
    *retorno = TReg_RetornoConsultaPadrao{};
    Linha l;
    const Tabela* t = tabelaDo(consulta.tipo);
    // For an unknown kind, escolhe is skipped, so no dialog opens and no script line is used up.
    const bool escolheu = t && escolhe(*t, consulta, l);
    if (escolheu) {
        // Converted back to Windows-1252 bytes for the reply's length-prefixed fields.
        retorno->codigo.set(l.codigo.toLatin1());
        retorno->descricao.set(l.descricao.toLatin1());
        retorno->terceiro.set(l.terceiro.toLatin1());
    }
    Substituto::Registrar(
        dir, kNome,
        QStringLiteral("tipo=%1 texto=%2 filtro=%3 modo=%4 usuario=%5 -> %6")
            .arg(consulta.tipo)
            .arg(texto(consulta.entrada.texto), texto(consulta.entrada.filtro))
            .arg(consulta.entrada.modo)
            .arg(texto(consulta.parametros.usuario),
                 escolheu ? l.codigo + QLatin1Char('|') + l.descricao : QStringLiteral("(nada)")));
}
