-- Business-object framework: usage statistics and per-branch session keys.

-- Usage counter of a program function per branch and month.
create table scfest1 (
  est_fg int not null,
  est_programa varchar(30) not null,
  est_funcao int not null,
  est_mes int not null,
  est_ano int not null,
  est_ocorrencia int not null default 0,
  est_ult_envio datetime null,
  primary key (est_fg, est_programa, est_funcao, est_mes, est_ano)
) engine=InnoDB default charset=latin1;

-- Keys of integrations and of the management charts ("GERENCIAL" / "FINALIZADO").
create table parkey (
  key_fg int not null,
  key_usuario varchar(30) not null,
  key_session varchar(60) not null,
  key_key varchar(60) not null,
  key_valor_key longblob null,
  primary key (key_fg, key_usuario, key_session, key_key)
) engine=InnoDB default charset=latin1;

-- Blocks of key numbers: each draw hands one terminal 999 numbers of its own (its ledger and audit
-- rows' keys), never handed out again, so terminals writing at once never meet on a key. Draws are
-- not undone by a rollback and do not wait for other terminals' transactions.
create sequence scfbloco_chave start with 1 minvalue 1 increment by 1 nocycle;

-- Audit rows of user actions; the key makes two rows of one user in the same second and
-- sequence clash, which the writer resolves by taking the next sequence.
create table scflog (
  LOG_FG int not null,
  LOG_FG_FIS int not null,
  LOG_DATA date not null,
  LOG_USUARIO varchar(10) not null,
  LOG_SEQ char(12) not null,
  LOG_HORA varchar(20) not null,
  LOG_APP varchar(100) not null default '',
  LOG_METODO varchar(30) not null default '',
  LOG_OPERACAO int not null,
  LOG_DOCUMENTO varchar(255) not null default '',
  primary key (LOG_FG, LOG_FG_FIS, LOG_DATA, LOG_USUARIO, LOG_SEQ, LOG_HORA, LOG_OPERACAO)
) engine=InnoDB default charset=latin1;

-- The same rows when host parameter 207 is "1", with their key values joined by ";".
create table scflog2 (
  LOG_FG int not null,
  LOG_FG_FIS int not null,
  LOG_DATA date not null,
  LOG_USUARIO varchar(10) not null,
  LOG_SEQ char(12) not null,
  LOG_HORA varchar(20) not null,
  LOG_APP varchar(100) not null default '',
  LOG_METODO varchar(30) not null default '',
  LOG_OPERACAO int not null,
  LOG_DOCUMENTO varchar(255) not null default '',
  LOG_KEY varchar(150) not null default '',
  primary key (LOG_FG, LOG_FG_FIS, LOG_DATA, LOG_USUARIO, LOG_SEQ, LOG_HORA, LOG_OPERACAO)
) engine=InnoDB default charset=latin1;

-- Receivable titles: here only the key that the free-number search reads; the receivables
-- subsystem adds its own columns to this table.
create table carcdt (
  cdt_fg int not null,
  cdt_num varchar(18) not null,
  primary key (cdt_fg, cdt_num)
) engine=InnoDB default charset=latin1;
