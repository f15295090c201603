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
