-- Fiscal document support: the technical responsible and the CSRT codes the notes carry.

create table resptecnico (
  rt_id int not null,
  rt_cnpj varchar(18) not null default '',
  rt_contato varchar(60) not null default '',
  rt_email varchar(255) not null default '',
  rt_telefone varchar(20) not null default '',
  rt_situacao int not null default 0,
  primary key (rt_id)
) engine=InnoDB default charset=latin1;

create table csrtuf (
  csrt_uf char(2) not null,
  csrt_id int not null,
  csrt_codigo varchar(255) not null default '',
  csrt_situacao int not null default 0,
  primary key (csrt_uf, csrt_id)
) engine=InnoDB default charset=latin1;
